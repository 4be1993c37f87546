// Saves images of the main window's views, the edit dialogs and the analysis
// windows, as a user sees them, on a database generated here through the data
// manager.
//
//   kad_screenshots <output directory>
//
// Runs on any display; under a virtual one with a window manager (the
// screen shots of a popup menu and of a box above an analysis window show
// how the window manager stacks them):
//   xvfb-run -a -s "-screen 0 1400x900x24" sh -c 'openbox & sleep 1; kad_screenshots shots; kill $!'

#include "Addtest.h"
#include "AppPaths.h"
#include "Astrandtestform.h"
#include "WHOTestForm.h"
#include "YMCATestForm.h"
#include "Dbsettings.h"
#include "FileDialogs.h"
#include "Ckadastrand.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Compareform.h"
#include "Editfindgrouppersonctrls.h"
#include "Editgroup.h"
#include "Editperson.h"
#include "Fkaddbconvert.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "MessageBoxSink.h"
#include "Notify.h"
#include "Presettingsform.h"
#include "ReportExport.h"
#include "OpenAnalysis.h"
#include "KadProblem.h"
#include "CKadHrCurveDataCtrl.h"
#include "HeartRateSupply.h"
#include "Analyzeform.h"
#include "ParadoxFixture.h"
#include "Settings.h"
#include "Tablelayout.h"
#include "TestControls.h"
#include "TestPictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QProcess>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a TDateTime from a local date and time with zero seconds.
TDateTime at(int y, int m, int d, int h, int min)
{
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A small but realistic database: three groups, a dozen persons, tests of
// all three kinds.
bool fillDatabase(const QString &path)
{
    // Returns false if the database file cannot be opened. The manager then owns the database for
    // the rest of the fill.
    auto db = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
    if (!db->Open(path.toStdString()))
        return false;
    CKadBDataManager dm(std::move(db)); // owns db from here
    // Four groups, the last one with no members, so the tree also shows an empty group.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> persons;
    } groups[] = {
        {"Runners Club", {{"Virtanen", "Aino"}, {"Korhonen", "Mikko"}, {"M\xC3\xA4kinen", "Liisa"}, {"Nieminen", "Juha"}}},
        {"Office Fitness 2024", {{"Smith", "Anna"}, {"Johnson", "Peter"}, {"Brown", "Emily"}}},
        {"Senior Swimmers", {{"Lehtonen", "Pirkko"}, {"Heikkinen", "Tapio"}, {"Laine", "Marja"}, {"Koskinen", "Olavi"}}},
        {"New group", {}},
    };
    // Counts persons across all groups, and every varied value below is derived from it.
    int n = 0;
    for (const auto &gd : groups) {
        CKadGroup g;
        g.SetName(gd.name);
        g.SetContactFirstName("Eva");
        g.SetContactLastName("Ek");
        // Persons are attached to the stored group that AddGroup returns. A null result stops the
        // fill.
        CKadGroup *stored = dm.AddGroup(g);
        if (!stored)
            return false;
        for (const auto &[last, first] : gd.persons) {
            CKadPerson p(stored);
            p.SetLastName(last);
            p.SetFirstName(first);
            static const std::string male = "M", female = "F";
            // Even n gives F and odd n gives M, so the first person of the database is a woman.
            p.SetSex(n % 2 ? male : female);
            // Born in 1950 + 3n, month 1 + n % 12, on the 10th: n = 4 gives 10 May 1962.
            p.SetDateOfBirth(KadDateTime::fromQDate(QDate(1950 + n * 3, 1 + n % 12, 10)));
            p.SetHeight(160 + n * 2);
            // Weight is kept in thousandths, as the / 1000.0 used for the tests' kilograms shows:
            // n = 2 gives 60000, that is 60 kg.
            p.SetWeight(55000 + n * 2500);
            p.SetCountry("Finland");
            CKadPerson *sp = dm.AddPerson(p);
            if (!sp)
                return false;
            // Each person gets 1 + n % 3 Astrand tests, so the counts run 1, 2, 3 and repeat.
            for (int k = 0; k < 1 + n % 3; ++k) {
                CKadAstrand a(sp);
                // Test k falls in year 2023 + k, month 1 + (n + k) % 12, day 5 + k, at (9 + k):15.
                a.SetCreated(at(2023 + k, 1 + (n + k) % 12, 5 + k, 9 + k, 15));
                a.SetSupervisor(k % 2 ? "Olli Ohjaaja" : "Eva Ek");
                a.SetWorkload(600 + 150 * k);
                a.SetAcceptedHr(130 + k * 5);
                a.SetPersonWeight(sp->GetWeight() / 1000.0);
                // 220 minus the person's age in 2024: n = 2 gives 220 - (2024 - 1956) = 152.
                a.SetMaxHeartRate(220 - (2024 - 1950 - n * 3));
                a.SetMisc(1);
                dm.AddAstrandTest(a, false);
            }
            // Only even n get a WHO test, and only multiples of 3 get a YMCA test, so the first
            // person has tests of all three kinds.
            if (n % 2 == 0) {
                CKadWHO w(sp);
                w.SetCreated(at(2024, 2 + n % 9, 12, 14, 30));
                w.SetSupervisor("Eva Ek");
                w.SetPersonWeight(sp->GetWeight() / 1000.0);
                w.SetMaxHeartRate(220 - (2024 - 1950 - n * 3));
                w.SetPower1(50);
                w.SetPower2(100);
                w.SetPower3(150);
                w.SetRate1(95 + n);
                w.SetRate2(118 + n);
                w.SetRate3(140 + n);
                dm.AddWHOTest(w, false);
            }
            if (n % 3 == 0) {
                CKadYMCA y(sp);
                // The YMCA test gets only a date and a supervisor, with no levels or rates.
                y.SetCreated(at(2024, 4, 1 + n, 11, 0));
                y.SetSupervisor("Olli Ohjaaja");
                dm.AddYMCATest(y, false);
            }
            ++n;
        }
    }
    return true;
}

// A clock that a picture of a running test can move forward at will.
class ManualClock final : public KadDateTime::Clock {
public:
    ManualClock() { KadDateTime::setClock(this); }
    ~ManualClock() override { KadDateTime::setClock(nullptr); }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    // The clock starts at the real time of construction and moves only through advanceTo.
    QDateTime now() const override { return start_.addMSecs(ms_); }
    qint64 steadyMs() const override { return ms_; }
    // Sets an absolute offset from the start rather than adding to it, which is why the YMCA part
    // below adds to steadyMs().
    void advanceTo(qint64 ms) { ms_ = ms; }

private:
    QDateTime start_ = QDateTime::currentDateTime();
    qint64 ms_ = 0;
};

// Answers "Abort"'s question with Yes, so that a pictured test ends.
class AbortingSink final : public Notify::Sink {
public:
    // Boxes are only printed to stdout, so nothing waits for a click.
    void show(const std::string &text, const std::string &, Notify::Icon) override
    {
        std::printf("message: %s\n", text.c_str());
    }
    // Every yes/no question is answered Yes, so Abort's confirmation ends the pictured test.
    bool askYesNo(const std::string &, const std::string &, Notify::Icon) override { return true; }
};

void settle()
{
    // Five rounds of event processing with 20 ms pauses, about 100 ms in all, let layouts and
    // repaints finish before a grab.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save(QWidget &w, const QString &dir, const char *name)
{
    settle();
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    // grab renders only this widget, so popups and message boxes do not appear in it.
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    return ok;
}

// The whole screen (popups and boxes included), as the window manager
// stacks the windows.
bool saveScreen(const QString &dir, const char *name)
{
    settle();
    // The extra wait gives the window manager time to map and stack popups and boxes before the
    // whole screen is taken.
    QThread::msleep(300);
    settle();
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    return ok;
}

// "Remove test?" asked from the main window while the analysis window of the
// selected test stays on top: the box must be in front of both. Answered No.
bool saveQuestionAboveAnalysis(TMainForm &form, const QString &dir)
{
    TMainBrowserForm &browser = *form.Browser();
    const ContentsRow *testRow = nullptr;
    // Picks the first test row in the flattened contents list.
    for (const ContentsRow *r : browser.Contents().List().Flattened())
        if (!testRow && IsTestRow(r->Kind))
            testRow = r;
    if (!testRow) {
        std::printf("FAILED 32-question-above-analysis.png: no test row\n");
        return false;
    }
    browser.SelectRow(testRow);
    // Opens the analysis window of the selected test, which then stays above the main window.
    form.action(QStringLiteral("AnalyseToolButtonAction"))->trigger();
    settle();
    form.activateWindow();
    settle();
    // The row is selected again after the main window is activated, before Remove is triggered.
    browser.SelectRow(testRow);

    // Questions are shown as real message boxes for as long as this scope lasts, so the screen
    // shot contains the box.
    MessageBoxSink boxes;
    Notify::ScopedSink realBoxes(&boxes);
    bool ok = false;
    // Fires 500 ms later from inside the Remove question's modal loop: it takes the screen shot,
    // then answers No, so nothing is removed. If the timer never fires, ok stays false.
    QTimer::singleShot(500, &form, [&ok, dir] {
        ok = saveScreen(dir, "32-question-above-analysis.png");
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    form.action(QStringLiteral("RemoveToolButtonAction"))->trigger();
    // Closes every analysis window that is still open, so later shots show only the main window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TAnalyzeForm *>(w))
            w->close();
    settle();
    return ok;
}

// Tests of one person as the guided runs store them, and their analysis
// windows, both pages each.
bool saveAnalysisWindows(QWidget &owner, KadReferenceTables::Shared classes, CKadPerson &person, const QString &out)
{
    auto &dm = CKadBDataManager::Instance();
    CKadAstrand a(&person);
    a.SetCreated(at(2024, 5, 6, 9, 12));
    a.SetSupervisor("Eva Ek");
    a.SetAdditionalInfo("Felt fine; steady pedalling throughout.");
    a.SetWorkload(450);
    a.SetAcceptedHr(136);
    a.SetMaxHeartRate(166);
    a.SetPersonWeight(55.0);
    a.SetMisc(1);
    // The heart rate at the end of minutes 1 to 7.
    const int hr[] = {104, 119, 128, 133, 135, 136, 136};
    // Records are added from minute 7 down to minute 1, each as {seconds, rate, 0, 0, 0}.
    for (int m = 7; m >= 1; --m)
        a.AddData({60 * m, hr[m - 1], 0, 0, 0});
    CKadWHO w(&person);
    w.SetCreated(at(2024, 6, 3, 10, 30));
    w.SetSupervisor("Eva Ek");
    w.SetPower1(50);
    w.SetPower2(75);
    w.SetPower3(100);
    w.SetRate1(108);
    w.SetRate2(121);
    w.SetRate3(134);
    w.SetMaxHeartRate(166);
    w.SetPersonWeight(55.0);
    CKadYMCA y(&person);
    y.SetCreated(at(2024, 7, 1, 11, 0));
    y.SetSupervisor("Olli Ohjaaja");
    // Men and women get different first rates and workloads, matching their different YMCA trees.
    y.SetRate1(person.IsMale() ? 98 : 102);
    y.SetRate2(118);
    y.SetRate3(131);
    y.SetWorkload2(person.IsMale() ? 600 : 300);
    y.SetWorkload3(person.IsMale() ? 900 : 450);
    y.SetPassed3(true);
    y.SetMaxHeartRate(166);
    y.SetPersonWeight(55.0);
    // The ids used for the heart-rate curve and for the analysis windows exist only after these
    // adds succeed.
    if (!dm.AddAstrandTest(a, false) || !dm.AddWHOTest(w, false) || !dm.AddYMCATest(y, false))
        return false;
    // The Astrand test was run with a strap: its values second by second,
    // rising towards each minute's value with the ripple of a real pulse.
    HeartRateCurve curve;
    // In each minute m, the value climbs from the previous minute's rate (88 before minute 1)
    // towards hr[m], reaching it after 37.5 s and holding it. Then (sec * 7) % 3 - 1 adds -1, 0 or
    // +1. At sec 90: from 104 towards 119 with f 0.5 gives 116, minus 1 gives 115.
    for (int sec = 0; sec <= 7 * 60; ++sec) {
        const int m = sec / 60;
        const double from = m == 0 ? 88.0 : hr[m - 1];
        const double to = m < 7 ? hr[m] : hr[6];
        const double f = (sec % 60) / 60.0;
        curve.push_back({sec, static_cast<int>(from + (to - from) * std::min(1.0, f * 1.6)) + (sec * 7) % 3 - 1});
    }
    // The curve is stored under the Astrand test's id and creation time.
    if (!CKadHrCurveDataCtrl(dm.GetDatabase()).Write(TestKind::Astrand, a.GetID(), a.GetCreated(), curve))
        return false;
    const struct {
        TestKind kind;
        int id;
        const char *analysis;
        const char *general;
    } shots[] = {{TestKind::Astrand, a.GetID(), "20-astrand-analysis.png", "21-astrand-general.png"},
                 {TestKind::WHO, w.GetID(), "22-who-analysis.png", "23-who-general.png"},
                 {TestKind::YMCA, y.GetID(), "24-ymca-analysis.png", "25-ymca-general.png"}};
    bool ok = true;
    for (const auto &s : shots) {
        // A window that cannot be created ends the whole step with false.
        TAnalyzeForm *win = CreateAnalysisWindow(s.kind, s.id, &owner, classes);
        if (!win)
            return false;
        win->show();
        ok &= save(*win, out, s.analysis);
        // The second picture of each window is its general-information tab.
        win->MainPageControl->setCurrentWidget(win->GeneralInfoTabSheet);
        ok &= save(*win, out, s.general);
        win->close();
    }
    return ok;
}

} // namespace

// The six printed reports as PDF files (what "Save as PDF..." writes), and
// each page as an image beside them.
bool saveReports(CKadBDataManager &dm, const KadReferenceTables &classes, const CKadGroup &group, const CKadPerson &person,
                 const QString &out)
{
    Settings::Instance().SetUserName("Korvel Fitness Lab");
    Settings::Instance().SetUserPhone("+358 9 555 0100");
    // The context is taken after the user name and phone are set.
    const ReportContext context = ReportContext::Current();
    bool ok = true;
    // Prints the outcome of each report. pdftoppm then renders every page at 70 dpi as PNG files
    // whose names are the PDF's name without ".pdf". pdftoppm's own result does not affect ok.
    auto done = [&](bool written, const QString &file, const QString &error) {
        std::printf("%s %s %s\n", written ? "saved" : "FAILED", qPrintable(file), qPrintable(error));
        if (written)
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                           QStringLiteral("70"), file, file.chopped(4)});
        ok &= written;
    };
    // Kinds with no tests for this person get no report.
    for (const KadTestKind &k : KadTestKinds::All) {
        const auto tests = dm.TestsOfKind(k.Kind, &person);
        if (tests.empty())
            continue;
        // The test with the most minute records, so the Astrand chart shows a curve.
        const CKadBaseTest *shown = *std::max_element(tests.begin(), tests.end(), [](auto *l, auto *r) {
            return l->GetData().size() < r->GetData().size();
        });
        // The kind's word, lowercased, names the file: a word "WHO" would give report-who.pdf.
        const QString file =
            out + QStringLiteral("/report-") + QString::fromLatin1(k.Word).toLower() + QStringLiteral(".pdf");
        QString error;
        KadWarnings warnings;
        const bool written = WriteTestReportPdf(dm, classes, context, k.Kind, shown->GetID(), file, &error, &warnings);
        Notify::show(warnings);
        done(written, file, error);
    }
    const struct {
        CompareReportRequest::Source Kind;
        const char *File;
    } comparisons[] = {{CompareReportRequest::OnePerson, "report-comparison-person.pdf"},
                       {CompareReportRequest::Group, "report-comparison-group.pdf"},
                       {CompareReportRequest::Container, "report-comparison-container.pdf"}};
    // The person comparison collects that person's Astrand tests. The group and container
    // comparisons both collect the group's tests.
    for (const auto &c : comparisons) {
        CKadComparison comparison(TestKind::Astrand);
        if (c.Kind == CompareReportRequest::OnePerson)
            comparison.CollectPerson(dm, classes.Astrand(), person.GetID());
        else
            comparison.CollectGroup(dm, classes.Astrand(), group.GetID());
        const QString file = out + QLatin1Char('/') + QLatin1String(c.File);
        QString error;
        const CompareReportRequest request = CompareReportRequest::Make(
            comparison, classes.Classes(), c.Kind, std::min(2, comparison.Count()), QString::fromStdString(group.GetName()));
        done(WriteComparisonReportPdf(request, context, false, file, &error), file, error);
    }
    return ok;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kad_screenshots <output directory>\n");
        // The exit codes are 1 for usage, 2 for the database fill, 3 for the settings file, 4 for
        // startup and 5 if any picture or report failed.
        return 1;
    }
    // Made absolute, so every saved file is printed with a full path.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // A program directory of its own, with the data files and a settings file.
    QTemporaryDir tmp;
    const QString program = tmp.path() + QStringLiteral("/program");
    QDir().mkpath(program);
    // The data files are copied from the directory of this executable into the temporary program
    // directory.
    for (const char *name : KadTables::kDataFiles)
        QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name),
                    program + QLatin1Char('/') + QLatin1String(name));
    // The program directory, the data home and the configuration all point into the temporary
    // directory, so nothing outside it is read or changed.
    AppPaths::setProgramDir(program);
    AppPaths::setDataHome(tmp.path());
    AppPaths::setConfigDir(tmp.path() + QStringLiteral("/config"));
    const QString dbPath = tmp.path() + QStringLiteral("/kad.s3db");
    if (!fillDatabase(dbPath)) {
        std::fprintf(stderr, "could not fill %s\n", qPrintable(dbPath));
        return 2;
    }
    QFile ini(AppPaths::settingsFile());
    if (!ini.open(QIODevice::WriteOnly))
        return 3;
    // The welcome screen is turned off, the generated database becomes the database path, the
    // import is marked as done and the country is set.
    ini.write((QStringLiteral("[General]\nWelcoming Screen=0\n[Database]\nOptional Path=") + dbPath
               + QStringLiteral("\n[Settings]\nParadoxImported=1\nCountry=Finland\n"))
                  .toUtf8());
    ini.close();
    // Reloaded so that the settings object reads the file just written.
    Settings::Instance().Reload();

    bool ok = true;
    {
        // The main form lives in this block, so it and its windows are destroyed while the
        // temporary directory still exists.
        TMainForm form;
        if (!form.StartupSucceeded())
            return 4;
        form.resize(1280, 800);
        form.show();
        TMainBrowserForm &browser = *form.Browser();
        KADDBTreeView &tree = *browser.Tree();
        auto &dm = CKadBDataManager::Instance();

        // Build(-1, -1) shows the whole database, Build(groupId, -1) one group and Build(-1,
        // personId) one person.
        tree.Build(-1, -1);
        ok &= save(form, out, "01-database.png");

        // Falls back to the first group if none is named Runners Club.
        CKadGroup *group = &dm.GetGroups().front();
        for (CKadGroup &g : dm.GetGroups())
            if (g.GetName() == "Runners Club")
                group = &g;
        tree.Build(group->GetID(), -1);
        ok &= save(form, out, "02-group.png");

        CKadPerson *person = &group->GetMembers().front();
        tree.Build(-1, person->GetID());
        ok &= save(form, out, "03-person.png");
        // Filter item 1 shows only the person's Astrand tests, and item 0 restores the full list.
        browser.SetFilterItem(1);
        ok &= save(form, out, "04-person-astrand-only.png");
        browser.SetFilterItem(0);

        // Fills the test container with the tests of every member of the group.
        for (CKadPerson &p : group->GetMembers())
            tree.AddTestsToContainer(&p);
        tree.SelectContainer();
        ok &= save(form, out, "05-container.png");

        // The dialogs, filled with the first person and its group.
        for (bool metric : {true, false}) {
            // The same person dialog is shown once with metric units and once with U.S. units.
            CKadEditPersonCtrl ctrl(metric);
            ctrl.Form().SetValues(*person);
            ctrl.Form().show();
            ok &= save(ctrl.Form(), out, metric ? "06-person-dialog-metric.png" : "07-person-dialog-us.png");
            ctrl.Form().hide();
        }
        CKadEditGroupCtrl groupCtrl;
        groupCtrl.Form().SetValues(*group);
        groupCtrl.Form().show();
        ok &= save(groupCtrl.Form(), out, "08-group-dialog.png");
        groupCtrl.Form().hide();

        // The import window on old tables in DOS code page 850 whose header
        // names no code page: first as Windows-1252, then as chosen.
        const QString old = tmp.path() + QStringLiteral("/KadDB20");
        QDir().mkpath(old);
        using namespace ParadoxFixture;
        const TDateTime born = at(1980, 2, 3, 0, 0);
        // The names contain bytes above 0x7F, which read differently under the default code page
        // and under 850.
        ok &= writeGroups(old, {{7, "Skid\x86kare", "", "", "", "", "", born}}, nullptr, 0);
        auto oldPerson = [&](int32_t id, const char *first, const char *last, const char *sex) {
            PersonRow p;
            p.id = id;
            p.groupId = 7;
            p.firstName = first;
            p.lastName = last;
            p.sex = sex;
            p.dateOfBirth = born;
            p.created = born;
            return p;
        };
        ok &= writePersons(old,
                           {oldPerson(21, "\x8Fsa", "\x99" "berg", "F"), oldPerson(22, "J\x94rg", "M\x81ller", "M"),
                            oldPerson(23, "Ren\x82" "e", "Lef\x8Avre", "F")},
                           nullptr, 0);
        TDBConvertForm convert;
        convert.DirEdit->setText(old + QLatin1Char('/'));
        // The preview is refreshed after the directory is set, so the first shot already shows the
        // names.
        convert.UpdateEncodingPreview();
        convert.show();
        ok &= save(convert, out, "18-import-encoding-default.png");
        // Selects the entry whose item data is 850.
        convert.EncodingComboBox->setCurrentIndex(convert.EncodingComboBox->findData(850));
        ok &= save(convert, out, "19-import-encoding-850.png");
        convert.hide();
        // A guided Astrand test: its pre-settings, and the window at 1:05
        // while the first heart rate is being typed.
        {
            ManualClock clock;
            AbortingSink answers;
            Notify::ScopedSink answering(&answers);
            TAstrandPreSettingsForm pre(person->GetID(), &form);
            // Item 0 of the metronome choice is selected before the pre-settings are pictured.
            pre.MetronomRadioGroup->ClickItem(0);
            pre.show();
            ok &= save(pre, out, "09-astrand-presettings.png");
            pre.ContinueButton->click();

            TAstrandTestForm test(person->GetID(), &form);
            test.show();
            // After Start, the clock moves to 20 s, where a workload is picked, and then to 1:05,
            // where the first rate is typed.
            test.ControlBitBtnClick();
            clock.advanceTo(20000);
            test.ClockTimerTimer();
            test.WorkloadRadioGroup->ClickItem(3);
            clock.advanceTo(65000);
            test.ClockTimerTimer();
            test.FirstRateEdit->setText(QStringLiteral("126"));
            ok &= save(test, out, "10-astrand-test-entry.png");
            // Minutes 2 to 5 not yet steady, then the sixth minute's entry:
            // the grid has scrolled to its row.
            const int rates[] = {131, 124, 133, 127};
            // For minutes 2 to 5, a rate is typed at m:05 and the clock ticks again at m:15. For
            // minute 6, only the entry at 6:05 is made. For example, m = 2 types 131 at 125000 ms
            // and ticks at 135000 ms.
            for (int m = 2; m <= 6; ++m) {
                clock.advanceTo(m * 60000 + 5000);
                test.ClockTimerTimer();
                test.FirstRateEdit->setText(QString::number(m < 6 ? rates[m - 2] : 129));
                if (m < 6) {
                    clock.advanceTo(m * 60000 + 15000);
                    test.ClockTimerTimer();
                }
            }
            ok &= save(test, out, "33-astrand-test-minute-6.png");
            // Abort asks for confirmation, which the sink answers Yes.
            test.AbortBitBtnClick();

            // Every picture of a test window side by side, and the glyphs.
            QImage sheet(4 * 250, 170 + 56, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(test.palette().color(QPalette::Window));
            QPainter p(&sheet);
            const std::pair<TestPicture, int> pictures[] = {{TestPicture::Instruction, 0},
                                                            {TestPicture::Instruction, 1},
                                                            {TestPicture::Enter, 0},
                                                            {TestPicture::Prepare, 0}};
            int x = 0;
            for (const auto &[picture, frame] : pictures) {
                p.fillRect(QRect(x + 5, 5, 240, 160), test.palette().color(QPalette::Base));
                TestPictures::Draw(p, QRectF(x + 5, 5, 240, 160), picture, frame, test.palette());
                x += 250;
            }
            x = 5;
            for (auto glyph : {TestPictures::Glyph::Start, TestPictures::Glyph::Analyze, TestPictures::Glyph::Abort}) {
                p.drawPixmap(x, 175, TestPictures::GlyphIcon(glyph).pixmap(48, 48));
                x += 60;
            }
            p.end();
            const QString file = out + QStringLiteral("/11-test-pictures.png");
            const bool saved = sheet.save(file);
            std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
            ok &= saved;
        }
        // A WHO test during the second level's workload choice, and a YMCA
        // test after its first level with the tree redrawn.
        {
            ManualClock clock;
            AbortingSink answers;
            Notify::ScopedSink answering(&answers);
            TWHOPreSettingsForm pre(person->GetID(), &form);
            pre.ContinueButton->click();
            TWHOTestForm::Setup setup;
            // Prepare fills setup for the person's weight. If it fails, the WHO picture is skipped
            // and the run counts as failed.
            if (TWHOTestForm::Prepare(person->GetID(), TestPreSettings::Current().Weight,
                                      form.ReferenceTables()->Who(), setup)) {
                TWHOTestForm who(person->GetID(), setup, &form);
                who.show();
                who.ControlBitBtnClick();
                clock.advanceTo(10000);
                who.ClockTimerTimer();
                // The workload is stepped up once at 10 s, the rate 124 is typed at 4:01, and the
                // window is pictured at 4:25.
                who.WorkloadUpDown->Step(+1);
                clock.advanceTo(241000);
                who.ClockTimerTimer();
                who.RateEdit->setText(QStringLiteral("124"));
                clock.advanceTo(265000);
                who.ClockTimerTimer();
                ok &= save(who, out, "29-who-test-running.png");
                who.AbortBitBtnClick();
            } else {
                ok = false;
            }
            TYMCAPreSettingsForm ymcaPre(person->GetID(), &form);
            ymcaPre.ContinueButton->click();
            TYMCATestForm ymca(person->GetID(), &form);
            ymca.show();
            ymca.ControlBitBtnClick();
            // advanceTo is absolute, so the YMCA run adds to the 265000 ms left from the WHO run:
            // its ticks fall at 446000 and 465000 ms, 3:01 and 3:20 after its start.
            clock.advanceTo(clock.steadyMs() + 181000);
            ymca.ClockTimerTimer();
            ymca.RateEdit->setText(QStringLiteral("96"));
            clock.advanceTo(clock.steadyMs() + 19000);
            ymca.ClockTimerTimer();
            ok &= save(ymca, out, "30-ymca-test-after-level-1.png");
            ymca.AbortBitBtnClick();
        }
        // An Astrand test with a replayed strap: the live value beside the
        // clock, the third minute's entry proposed from it, then the strap
        // without skin contact.
        {
            ManualClock clock;
            AbortingSink answers;
            Notify::ScopedSink answering(&answers);
            QTemporaryDir traceDir;
            QByteArray trace = "# seconds, bpm, RR ms\n";
            for (int sec = 0; sec < 240; ++sec) {
                // The rate rises by a quarter beat per second up to 150 s, with a ripple of (sec *
                // 7) % 4, and is 0 from 200 to 214 s. Sec 100 gives 90 + 25 + 0 = 115 and an RR
                // interval of 60000 / 115 = 521 ms. A zero rate gets no RR column.
                const int bpm = sec >= 200 && sec < 215 ? 0 : 90 + std::min(sec, 150) / 4 + (sec * 7) % 4;
                trace += QByteArray::number(sec) + ", " + QByteArray::number(bpm)
                         + (bpm ? ", " + QByteArray::number(60000 / bpm) : QByteArray()) + "\n";
            }
            const QString tracePath = traceDir.filePath(QStringLiteral("trace.csv"));
            QFile traceFile(tracePath);
            QString error;
            // The trace must be written in full and flushed before the replay is started from it.
            // The error is filled only by UseReplayFile.
            if (!traceFile.open(QIODevice::WriteOnly) || traceFile.write(trace) != trace.size() || !traceFile.flush()
                || !HeartRateSupply::UseReplayFile(tracePath, error)) {
                std::printf("FAILED heart-rate trace: %s\n", qPrintable(error));
                ok = false;
            } else {
                TAstrandPreSettingsForm pre(person->GetID(), &form);
                pre.ContinueButton->click();
                TAstrandTestForm test(person->GetID(), &form);
                test.show();
                test.ControlBitBtnClick();
                clock.advanceTo(20000);
                test.ClockTimerTimer();
                test.WorkloadRadioGroup->ClickItem(3);
                // A tick every second from 21 to 184 s, so the live value follows the trace up to
                // 3:04.
                for (qint64 ms = 21000; ms <= 184000; ms += 1000) {
                    clock.advanceTo(ms);
                    test.ClockTimerTimer();
                }
                ok &= save(test, out, "34-astrand-test-strap.png");
                // 205 s falls inside the zero stretch from 200 to 214 s of the trace.
                clock.advanceTo(205000);
                test.ClockTimerTimer();
                ok &= save(test, out, "35-astrand-test-strap-no-contact.png");
                test.AbortBitBtnClick();
            }
            // The replay is stopped whether or not it started.
            HeartRateSupply::StopReplay();
        }
        ok &= saveAnalysisWindows(form, form.ReferenceTables(), *person, out);
        ok &= saveReports(dm, *form.ReferenceTables(), *group, *person, out);
        // U.S. units chosen in the settings dialog, then the person dialog
        // as Edit Person opens it.
        {
            TDBSettingsForm settings;
            // The second radio button of the units group is clicked before BitBtn1 is pressed.
            settings.findChild<QGroupBox *>(QStringLiteral("UnitsRadioGroup"))
                ->findChildren<QRadioButton *>()[1]
                ->click();
            settings.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            // Created without a units argument, unlike the two dialogs above, so it follows the
            // settings just changed.
            CKadEditPersonCtrl ctrl;
            ctrl.Form().SetValues(*person);
            ctrl.Form().show();
            ok &= save(ctrl.Form(), out, "15-person-dialog-us-from-settings.png");
            ctrl.Form().hide();
        }

        // A selected person in the tree and a selected row in the list: the
        // icons stay visible on the selection bar.
        tree.Build(-1, person->GetID());
        tree.setFocus();
        ok &= save(form, out, "16-selected-tree-row.png");

        // The manual entry of a test, on each of its tabs.
        TAddTestForm addTest(*person, *form.ReferenceTables(), &form);
        addTest.SupervisorEdit->setText(QStringLiteral("Eva Ek"));
        addTest.show();
        // Tabs 0, 1 and 2 of the page control are pictured in this order.
        const char *tabs[] = {"26-add-test-astrand.png", "27-add-test-who.png", "28-add-test-ymca.png"};
        for (int i = 0; i < 3; ++i) {
            addTest.TestTypePageControl->setCurrentIndex(i);
            ok &= save(addTest, out, tabs[i]);
        }
        addTest.hide();

        // The comparison windows, each page of each.
        CKadPerson *most = person;
        // A strictly greater count is required, so on a tie the person found first is kept.
        for (CKadPerson &p : group->GetMembers())
            if (dm.AstrandTestsOf(&p).size() > dm.AstrandTestsOf(most).size())
                most = &p;
        std::vector<std::pair<TCompareForm *, const char *>> comparisons{
            {new TOnePersonCompareForm(&browser, TestKind::Astrand, most->GetID(), form.ReferenceTables()), "12-compare-person"},
            {new TWithinGroupCompareForm(&browser, group->GetID(), TestKind::Astrand, form.ReferenceTables()), "13-compare-group"},
            {new TWithinContainerCompareForm(&browser, browser.TestContainer().Entries(), TestKind::Astrand,
                                             form.ReferenceTables()), "14-compare-container"},
        };
        for (auto &[f, name] : comparisons) {
            // A form that Present rejects is reported as having no rows, and its pictures are
            // skipped.
            if (!TCompareForm::Present(f)) {
                std::printf("FAILED %s: no rows\n", name);
                ok = false;
                continue;
            }
            // The chart page (1) is saved before the statistics page (0).
            for (int page : {1, 0}) {
                f->Pages()->setCurrentIndex(page);
                ok &= save(*f, out, (std::string(name) + (page ? "-chart.png" : "-statistics.png")).c_str());
            }
            delete f;
        }

        // The Compare menu of a person, popped up under its button, and a
        // question from the main window while an analysis window is open:
        // screen shots, since a popup and a box are windows of their own.
        tree.Build(-1, most->GetID());
        form.activateWindow();
        settle();
        // Pops up the Compare menu for the person with the most Astrand tests. It is a window of
        // its own, so only a screen shot shows it.
        form.action(QStringLiteral("CompareToolButtonAction"))->trigger();
        ok &= saveScreen(out, "31-compare-menu-person.png");
        if (auto *menu = browser.findChild<QMenu *>(QStringLiteral("ComparePopupMenu")))
            menu->hide();
        ok &= saveQuestionAboveAnalysis(form, out);

        // Names Z to A, then another database: the rows follow the arrow.
        const QString other = tmp.path() + QStringLiteral("/other.s3db");
        ok &= fillDatabase(other);
        tree.SelectRoot();
        // One header click may already sort descending. A second click is made only if it did not.
        browser.ContentsDrawTreeHeaderClick(0);
        if (!browser.SortDescending())
            browser.ContentsDrawTreeHeaderClick(0);
        // The file dialog answers with the second database's path, and the handler is cleared
        // right after the change.
        FileDialogs::setHandler([other](const FileDialogs::Request &) { return other; });
        ok &= browser.ChangeDatabase();
        FileDialogs::setHandler({});
        ok &= save(form, out, "17-database-sorted-after-change.png");
    }
    return ok ? 0 : 5;
}
