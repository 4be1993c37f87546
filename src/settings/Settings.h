#pragma once

#include "TestKind.h"

#include <array>
#include <string>

// The program's preferences, kept in settings.ini beside the executable
// (AppPaths::settingsFile()). One process-wide instance holds them in memory;
// setters change memory only, Save() writes the whole file back.
//
// Strings hold the bytes of the file as they are (this program writes UTF-8).
// The file is a plain INI file: sections in brackets, key=value lines,
// booleans as 1 and 0, a missing key gives the default.

// How heights and weights are entered in the person editor. Stored in the
// file as a bool (SI = 1), kept here as the number the editor works with.
enum class TUnitSystem : int { SI = 1, US = 2 };

class Settings {
public:
    static constexpr int SyncTargetCount = 5;
    // The five most recent synchronisation targets, oldest first.
    using SyncTargets = std::array<std::string, SyncTargetCount>;
    // The age ranges of the maximum heart rate calculator in the order
    // F1L, F1H, F2L, F2H, F3L, F3H.
    using AgeRanges = std::array<int, 6>;

    // The pedalling speed (rpm) and metronome last confirmed in the
    // pre-settings of a guided test, one pair per protocol (0 Astrand,
    // 1 WHO, 2 YMCA), offered again by its next pre-settings.
    struct TestPacing {
        int Rpm = 50;
        bool Metronome = false;
        friend bool operator==(const TestPacing &, const TestPacing &) = default;
    };
    static constexpr int TestKindCount = 3;

    // The single instance; the first call creates it and loads the file.
    static Settings &Instance();

    // Reads every key, with its default when missing or unreadable. A missing
    // file gives the defaults and counts as success; an unreadable or damaged
    // file (binary content, for one) gives the defaults and returns false.
    bool Load();
    // Writes every member to the file, replacing it in one step, so that an
    // interrupted save never leaves half a file. Sections and keys the program
    // does not know are kept after its own. Returns false (without a message)
    // when the file cannot be written.
    bool Save();
    // Puts every member back to its freshly created state and loads the file
    // again. The instance itself stays the same object, so references to it
    // remain valid (tests use this between cases).
    bool Reload();
    // Why the last load could not use the file (a link, FIFO, device or
    // directory under its name, a file too large, binary content); empty when
    // it was read or is missing. The store itself shows nothing.
    const std::string &GetFileProblem() const { return FileProblem; }

    const std::string &GetUserName() const { return UserName; }
    void SetUserName(const std::string &s) { UserName = s; }

    const std::string &GetUserPhone() const { return UserPhone; }
    void SetUserPhone(const std::string &s) { UserPhone = s; }

    // 0 "MaxHR = 220 - age", 1 "MaxHR = 210 - 0.65*age".
    int GetHeartRateOption() const { return HeartRateOption; }
    void SetHeartRateOption(int v) { HeartRateOption = v; }

    const std::string &GetSupervisorName() const { return SupervisorName; }
    void SetSupervisorName(const std::string &s) { SupervisorName = s; }

    const std::string &GetDatabaseAlias() const { return DatabaseAlias; }
    void SetDatabaseAlias(const std::string &s) { DatabaseAlias = s; }

    // Full path of the database file; empty until the first start chose one.
    const std::string &GetDatabasePath() const { return DatabasePath; }
    void SetDatabasePath(const std::string &s) { DatabasePath = s; }

    // The stored name of the preferred country (see DBLMapper).
    const std::string &GetCountry() const { return Country; }
    void SetCountry(const std::string &s) { Country = s; }

    bool GetParadoxImported() const { return ParadoxImported; }
    void SetParadoxImported(bool v) { ParadoxImported = v; }

    const SyncTargets &GetSyncDBs() const { return SyncDB; }
    void SetSyncDBs(const SyncTargets &targets) { SyncDB = targets; }

    int GetSyncSelection() const { return SyncSelection; }
    void SetSyncSelection(int v) { SyncSelection = v; }

    bool GetWelcomingScreen() const { return WelcomingScreen; }
    void SetWelcomingScreen(bool v) { WelcomingScreen = v; }

    const AgeRanges &GetAgeRanges() const { return Ages; }
    void SetAgeRanges(const AgeRanges &ranges) { Ages = ranges; }

    TUnitSystem GetUnitSystem() const { return UnitSystem; }
    void SetUnitSystem(TUnitSystem v) { UnitSystem = v; }

    // The measurement units of the settings dialog: true = SI (kilograms,
    // metres), false = U.S. (pounds, feet, inches). SIUnitsInUse mirrors it.
    bool GetSIUnits() const { return SIUnits; }
    void SetSIUnits(bool v) { SIUnits = v; }

    TestPacing GetTestPacing(TestKind kind) const;
    void SetTestPacing(TestKind kind, const TestPacing &pacing);

    // The heart-rate strap chosen in the settings dialog: its address
    // (empty: none) and the name it advertised.
    const std::string &GetHeartRateStrapAddress() const { return StrapAddress; }
    const std::string &GetHeartRateStrapName() const { return StrapName; }
    void SetHeartRateStrap(const std::string &address, const std::string &name)
    {
        StrapAddress = address;
        StrapName = name;
    }

    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

private:
    Settings();
    void Clear();

    std::string UserName;
    std::string UserPhone;
    int HeartRateOption = 0;
    std::string SupervisorName;
    std::string DatabaseAlias;
    std::string DatabasePath;
    std::string Country;
    bool ParadoxImported = false;
    SyncTargets SyncDB;
    int SyncSelection = 0;
    bool WelcomingScreen = false;
    AgeRanges Ages{};
    TUnitSystem UnitSystem = TUnitSystem::SI;
    bool SIUnits = false;
    std::array<TestPacing, TestKindCount> Pacing{};
    std::string StrapAddress;
    std::string StrapName;
    std::string FileProblem;
};
