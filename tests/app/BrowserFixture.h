/*
 * Starts a main window for each test on a new database file in the test environment's temporary
 * directory, and lets the test fill that database and read the window back. The constructor
 * installs the data files and writes settings naming dbPath(). SetUp then constructs TMainForm, so
 * the window opens that file. The destructor drops the window before settings are reloaded. Every
 * dialog run through DialogRunner goes to onDialog, or is rejected while onDialog is empty. Tests
 * that need a restart call form.reset() and then Start() again.
 */
#pragma once

// A started main window on a fresh database in a temporary program
// directory, with helpers that fill the database through the data manager.

#include "AppPaths.h"
#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "DialogRunner.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Notify.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

class BrowserFixture : public ::testing::Test {
protected:
    // The handler reads onDialog at each dialog, not at construction, so a test or a derived SetUp
    // may set or replace it later.
    BrowserFixture()
        : dialogs([this](QDialog &d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); })
    {
        env.installDataFiles();
        Notify::clearTermination();
        // This must come before Start(), because the window reads these settings at start: they
        // point it at dbPath() and mark the old database as imported, so nothing is asked.
        writeSettingsFile(quietStartSettings(dbPath()));
    }
    ~BrowserFixture() override
    {
        // The window is destroyed here, before any member, so it is gone before env's temporary
        // directory.
        form.reset();
        Notify::clearTermination();
        Settings::Instance().Reload();
    }

    void SetUp() override { Start(); }

    // SetUp calls this, and so does a restart after form.reset(), on the same database and
    // settings. A failed ASSERT returns only from Start, so the test body still runs and its later
    // steps fail on their own.
    void Start()
    {
        form = std::make_unique<TMainForm>();
        ASSERT_TRUE(form->StartupSucceeded());
        ASSERT_NE(form->Browser(), nullptr);
    }

    QString dbPath() const { return env.path(QStringLiteral("kad.s3db")); }
    // This is a process-wide singleton that the window's views also read, so what the helpers add
    // shows after the next tree().Build.
    CKadBDataManager &dm() { return CKadBDataManager::Instance(); }
    TMainBrowserForm &browser() { return *form->Browser(); }
    // The main window's reference tables, as its windows get them.
    KadReferenceTables::Shared classes() const { return form->ReferenceTables(); }
    KADDBTreeView &tree() { return *form->Browser()->Tree(); }
    bool actionOn(const char *name) { return form->action(QString::fromLatin1(name))->isEnabled(); }

    CKadGroup *addGroup(const std::string &name)
    {
        CKadGroup g;
        g.SetName(name);
        // Returns what AddGroup returns; the local g is only passed in, and tests keep the
        // returned pointer, not g.
        return dm().AddGroup(g);
    }
    CKadPerson *addPerson(CKadGroup *g, const std::string &last, const std::string &first = "Test")
    {
        CKadPerson p(g);
        p.SetLastName(last);
        p.SetFirstName(first);
        return dm().AddPerson(p);
    }
    // Converts a local date and hour to the program's TDateTime. The hour defaults to 10, so
    // day(y, m, d) is 10:00 that day.
    static TDateTime day(int y, int m, int d, int h = 10)
    {
        return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, 0)));
    }
    // Returns the ID the add left on t, or -1 when AddAstrandTest reports failure. Workload and
    // accepted heart rate are fixed for every test made here.
    int addAstrand(const CKadPerson *p, TDateTime created, const std::string &supervisor = "Eva")
    {
        CKadAstrand t(p);
        t.SetCreated(created);
        t.SetSupervisor(supervisor);
        t.SetWorkload(600);
        t.SetAcceptedHr(140);
        return dm().AddAstrandTest(t, false) ? t.GetID() : -1;
    }
    int addWHO(const CKadPerson *p, TDateTime created, const std::string &supervisor = "Eva")
    {
        CKadWHO t(p);
        t.SetCreated(created);
        t.SetSupervisor(supervisor);
        return dm().AddWHOTest(t, false) ? t.GetID() : -1;
    }
    int addYMCA(const CKadPerson *p, TDateTime created, const std::string &supervisor = "Eva")
    {
        CKadYMCA t(p);
        t.SetCreated(created);
        t.SetSupervisor(supervisor);
        return dm().AddYMCATest(t, false) ? t.GetID() : -1;
    }

    // Runs SQL on the working connection.
    void exec(const std::string &sql)
    {
        // A failed ASSERT here returns only from exec. The SQL and the database's last error go
        // into the failure message.
        ASSERT_TRUE(dm().GetDatabase()->Exec(sql.c_str())) << sql << ": " << dm().GetDatabase()->LastError();
    }
    // Reads column 0 of the first row as an int. It returns -1 both when the statement does not
    // prepare and when it yields no row. sqlite3_finalize accepts the null statement that a failed
    // prepare leaves.
    int scalarInt(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        int v = -1;
        if (sqlite3_prepare_v2(dm().GetDatabase()->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return v;
    }
    // The first column of the first row as text ("" without a row).
    std::string scalarText(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        std::string out;
        // A NULL value has no text pointer, so it reads as an empty string, the same as a missing
        // row.
        if (sqlite3_prepare_v2(dm().GetDatabase()->Handle(), sql.c_str(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            out = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // A third program that keeps a test of the person in a table of its own.
    void otherProgramKeepsTestOf(const CKadPerson *p)
    {
        // Adds a table of its own and a reference row naming it with another program's software
        // text, so the person has a test stored outside the tables of this program's kinds.
        exec("CREATE TABLE IF NOT EXISTS RowerTests (ID integer, PersonID integer)");
        exec("INSERT INTO RowerTests VALUES (1, " + std::to_string(p->GetID()) + ")");
        exec("INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES ((SELECT MAX(ID)+1 FROM "
             "TestReferences), 1.0, 'Korvel 640 Rower', 'RowerTests')");
    }

    // The cell texts of the contents list, one line per row, columns joined
    // with " | " (children indented by two blanks).
    std::vector<std::string> listLines()
    {
        std::vector<std::string> out;
        for (const ContentsRow *r : browser().Contents().List().Flattened()) {
            QStringList cells;
            // Only the four visible columns are read. Heading rows have empty cells, which give
            // lines such as "Astrand Tests - 2 |  |  | ".
            for (int c = 0; c < 4; ++c)
                cells << CKadContentsList::CellText(*r, c);
            out.push_back(((r->Parent ? QStringLiteral("  ") : QString()) + cells.join(QStringLiteral(" | ")))
                              .toStdString());
        }
        return out;
    }
    const ContentsRow *findRow(int kind, int id)
    {
        // Returns the first match in flattened order, children included; tests look headings up
        // with ID -1.
        for (const ContentsRow *r : browser().Contents().List().Flattened())
            if (r->Kind == kind && r->ID == id)
                return r;
        return nullptr;
    }
    // Opens the row's popup menu and triggers one of its commands.
    void popup(const ContentsRow *row, const char *actionName)
    {
        // Each ASSERT ends only popup, so a missing or disabled command fails the test without
        // triggering anything.
        ASSERT_NE(row, nullptr);
        QMenu *menu = browser().ContentsDrawTreeGetPopupMenu(browser().Contents().IndexOf(row));
        ASSERT_NE(menu, nullptr);
        QAction *a = menu->findChild<QAction *>(QString::fromLatin1(actionName));
        ASSERT_NE(a, nullptr) << actionName << " not in " << menu->objectName().toStdString();
        ASSERT_TRUE(a->isEnabled()) << actionName;
        a->trigger();
    }

    // Declared first, so the temporary directory outlives every other member.
    TestEnv env;
    RecordingSink sink;
    std::function<int(QDialog &)> onDialog;
    // Declared after onDialog, which its handler reads, so it is destroyed before onDialog.
    DialogRunner::ScopedHandler dialogs;
    std::unique_ptr<TMainForm> form;
};
