/*
 * Keeps the program's preferences in one process-wide Settings object backed by an INI file. The
 * constructor clears every member and then loads the file, so the first Instance() call reads it.
 * Load reads each key with its own default, while Save builds a fresh IniFile from every member,
 * merges in what the current file holds, and writes the result. Reload runs Clear and Load again
 * on the same object. Load and Save both take their section and key names from the tables below,
 * so renaming one changes both the read and the write.
 */
#include "Settings.h"

#include "AppPaths.h"
#include "IniFile.h"


#include <exception>

namespace {

// Section and key names as they stand in the file.
const char *const secSettings = "Settings";
const char *const secGeneral = "General";
const char *const secUser = "User";
const char *const secHeartRate = "Heart Rate";
const char *const secSupervisor = "Supervisor";
const char *const secDatabase = "Database";
const char *const secSync = "Sync";
// The program's own section: the pre-settings offered for the next test.
const char *const secTestPreSettings = "Test Pre-Settings";
// The program's own section: the chosen heart-rate strap.
const char *const secStrap = "Heart Rate Monitor";
// Indexed by the test-kind index 0 to 2, for example speedKey(1) gives "WHO Speed" and
// metronomeKey(2) gives "YMCA Metronome".
const char *const pacingNames[Settings::TestKindCount] = {"Astrand", "WHO", "YMCA"};

std::string speedKey(int index) { return std::string(pacingNames[index]) + " Speed"; }
std::string metronomeKey(int index) { return std::string(pacingNames[index]) + " Metronome"; }

// The pre-settings offer 50, 60 and 70 rpm; anything else in the file is
// not a choice they can show.
int knownSpeed(int rpm) { return rpm == 50 || rpm == 60 || rpm == 70 ? rpm : Settings::TestPacing{}.Rpm; }

const char *const syncKeys[Settings::SyncTargetCount] = {"DB1", "DB2", "DB3", "DB4", "DB5"};
const char *const ageKeys[6] = {"F1L", "F1H", "F2L", "F2H", "F3L", "F3H"};
// Paired with ageKeys by index, so F1H defaults to 999 and every other bound defaults to 0.
constexpr int ageDefaults[6] = {0, 999, 0, 0, 0, 0};

} // namespace

Settings &Settings::Instance()
{
    // A function-local static, built on the first call; that call's constructor is what loads the
    // file.
    static Settings instance;
    return instance;
}

Settings::Settings()
{
    Clear();
    Load();
}

void Settings::Clear()
{
    UserName.clear();
    UserPhone.clear();
    HeartRateOption = 0;
    SupervisorName.clear();
    DatabaseAlias.clear();
    DatabasePath.clear();
    Country.clear();
    ParadoxImported = false;
    SyncDB = {};
    SyncSelection = 0;
    WelcomingScreen = false;
    Ages = {};
    UnitSystem = TUnitSystem::SI;
    SIUnits = false;
    Pacing = {};
    StrapAddress.clear();
    StrapName.clear();
}

bool Settings::Load()
{
    // A damaged or unreadable file reads as an empty one, so every member
    // takes its default rather than a half-initialised value.
    IniFile ini;
    bool ok = false;
    FileProblem.clear();
    try {
        // problem() is copied whether or not the load succeeded, so FileProblem shows the latest
        // load's report.
        ok = ini.load(AppPaths::settingsFile());
        FileProblem = ini.problem().toStdString();
    } catch (const std::exception &) {
        ok = false;
        ini.parse(std::string());
    }

    // There are two separate unit flags, "SI" under Settings and "SI Units" under General, and
    // both read as true when missing.
    UnitSystem = ini.readBool(secSettings, "SI", true) ? TUnitSystem::SI : TUnitSystem::US;
    SIUnits = ini.readBool(secGeneral, "SI Units", true);
    UserName = ini.readString(secUser, "Name", "");
    UserPhone = ini.readString(secUser, "Phone", "");
    HeartRateOption = ini.readInteger(secHeartRate, "Option", 0);
    SupervisorName = ini.readString(secSupervisor, "Name", "");
    DatabaseAlias = ini.readString(secDatabase, "Alias", "KadDB20");
    DatabasePath = ini.readString(secDatabase, "Optional Path", "");
    Country = ini.readString(secGeneral, "Country", "Finland");
    WelcomingScreen = ini.readBool(secGeneral, "Welcoming Screen", true);
    ParadoxImported = ini.readBool(secSettings, "ParadoxImported", false);
    for (int i = 0; i < SyncTargetCount; ++i)
        SyncDB[i] = ini.readString(secSync, syncKeys[i], "");
    // A missing key gives -1 here, whereas Clear sets 0.
    SyncSelection = ini.readInteger(secSync, "Sync Selection", -1);
    for (int i = 0; i < 6; ++i)
        Ages[i] = ini.readInteger(secSettings, ageKeys[i], ageDefaults[i]);
    for (int k = 0; k < TestKindCount; ++k) {
        const TestPacing defaults;
        // The stored speed passes through knownSpeed, so only 50, 60 or 70 reaches Pacing.
        Pacing[k].Rpm = knownSpeed(ini.readInteger(secTestPreSettings, speedKey(k), defaults.Rpm));
        Pacing[k].Metronome = ini.readBool(secTestPreSettings, metronomeKey(k), defaults.Metronome);
    }
    StrapAddress = ini.readString(secStrap, "Address", "");
    StrapName = ini.readString(secStrap, "Name", "");
    return ok;
}

bool Settings::Save()
{
    try {
        // out starts empty, so its own keys are exactly the members written below.
        IniFile out;
        out.writeBool(secSettings, "SI", UnitSystem == TUnitSystem::SI);
        out.writeBool(secGeneral, "SI Units", SIUnits);
        out.writeString(secUser, "Name", UserName);
        out.writeString(secUser, "Phone", UserPhone);
        out.writeInteger(secHeartRate, "Option", HeartRateOption);
        out.writeString(secSupervisor, "Name", SupervisorName);
        out.writeString(secDatabase, "Alias", DatabaseAlias);
        out.writeString(secDatabase, "Optional Path", DatabasePath);
        out.writeString(secGeneral, "Country", Country);
        out.writeBool(secGeneral, "Welcoming Screen", WelcomingScreen);
        out.writeBool(secSettings, "ParadoxImported", ParadoxImported);
        for (int i = 0; i < SyncTargetCount; ++i)
            out.writeString(secSync, syncKeys[i], SyncDB[i]);
        out.writeInteger(secSync, "Sync Selection", SyncSelection);
        for (int i = 0; i < 6; ++i)
            out.writeInteger(secSettings, ageKeys[i], Ages[i]);
        for (int k = 0; k < TestKindCount; ++k) {
            out.writeInteger(secTestPreSettings, speedKey(k), Pacing[k].Rpm);
            out.writeBool(secTestPreSettings, metronomeKey(k), Pacing[k].Metronome);
        }
        out.writeString(secStrap, "Address", StrapAddress);
        out.writeString(secStrap, "Name", StrapName);

        // Other tools may keep their own values in the same file.
        const QString path = AppPaths::settingsFile();
        IniFile existing;
        // When the current file can be read, mergeMissing is applied with its contents before the
        // one save. When it cannot be read, only this program's keys are written.
        if (existing.load(path))
            out.mergeMissing(existing);
        return out.save(path);
    } catch (const std::exception &) {
        // Any exception, while building or while saving, becomes a plain false.
        return false;
    }
}

// The kind is cast to the index of Pacing, the same index Load and Save use with pacingNames.
Settings::TestPacing Settings::GetTestPacing(TestKind kind) const { return Pacing[static_cast<std::size_t>(kind)]; }

void Settings::SetTestPacing(TestKind kind, const TestPacing &pacing) { Pacing[static_cast<std::size_t>(kind)] = pacing; }

bool Settings::Reload()
{
    Clear();
    return Load();
}
