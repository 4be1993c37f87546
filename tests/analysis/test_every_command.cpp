// Every command that opens a window or a dialog, started from the main window
// on a populated database the way a user starts it: the menu item, tool
// button, row menu item or key, with the selection a user would have. The
// window must open; a command that is disabled where it should be offered
// fails.

#include "CompareFixture.h"

#include "../app/RecordingOpener.h"
#include "Analyzeform.h"
#include "FileDialogs.h"
#include "Migrationcommands.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <set>

namespace {

enum class Where {
    Database,       // the root of the tree
    Group,          // the group Runners
    GroupPersonRow, // the group view, Eva's row selected
    Person,         // Eva
    AstrandRow,     // Eva's person view, her Astrand test's row selected
    WHORow,
    YMCARow,
    Container,        // the test container, holding Eva's tests
    AnalysisActive,   // an analysis window opened and activated
    ComparisonActive, // a comparison window opened and activated
};

struct CommandCase {
    const char *what;
    Where where;
    // A main-window action's object name; "row:<item>" a row menu item of the
    // selected row; "compare" the Compare button and the first comparison of
    // its menu; "key:enter" Enter in the list; "context:<action>" an item of
    // the active window's own context menu.
    const char *command;
    // The class of the dialog or window that must open, "file:<caption>" a
    // file dialog, "shell:<file>" a file the desktop is asked to open.
    const char *opens;
};

// The main window shown and active on a populated database; every dialog
// and file dialog is recorded and cancelled.
class CommandFixture : public CompareFixture {
protected:
    void SetUp() override
    {
        CompareFixture::SetUp();
        InstallMigrationCommands();
        ASSERT_TRUE(writeFile(env.programDir() + QStringLiteral("/614KManual.pdf"), "%PDF-1.4\n"));
        ids[0] = astrand(eva, day(2024, 1, 1, 9), 150);
        ids[1] = who(eva, day(2024, 1, 2, 9), 150);
        ids[2] = ymca(eva, day(2024, 1, 3, 9), 140, 160);
        who(jan, day(2024, 1, 4, 9), 145);
        onDialog = [this](QDialog &d) {
            opened.push_back(d.metaObject()->className());
            return int(QDialog::Rejected);
        };
        FileDialogs::setHandler([this](const FileDialogs::Request &r) {
            opened.push_back("file:" + r.caption.toStdString());
            return QString();
        });
        form->resize(1100, 750);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        FileDialogs::setHandler({});
        TMainForm::SetImportRunner({});
        TMainBrowserForm::SetSyncRunner({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
    // The visible top-level windows other than the main window and menus.
    static std::set<QWidget *> windows()
    {
        std::set<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu *>(w) && !qobject_cast<TMainForm *>(w))
                out.insert(w);
        return out;
    }
    void trigger(const char *name)
    {
        QAction *a = form->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        // A menu item is chosen from its opened menu.
        for (QObject *o : a->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(o)) {
                menu->popup(form->geometry().center());
                menu->hide();
            }
        ASSERT_TRUE(a->isEnabled()) << name << " is disabled where a user needs it";
        a->trigger();
    }
    void selectRow(int kind)
    {
        tree().Build(-1, eva->GetID());
        const ContentsRow *row = findRow(RowAstrand + kind, ids[kind]);
        ASSERT_NE(row, nullptr);
        browser().SelectRow(row);
    }
    // Compare button, then the first comparison its menu offers.
    void compare()
    {
        trigger("CompareToolButtonAction");
        auto *menu = browser().findChild<QMenu *>(QStringLiteral("ComparePopupMenu"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        QAction *first = nullptr;
        for (QAction *a : menu->actions())
            if (!first && !a->isSeparator() && a->data().toInt() >= 0)
                first = a;
        ASSERT_NE(first, nullptr) << "the menu offers no comparison";
        menu->hide();
        first->trigger();
    }
    void prepare(Where where)
    {
        switch (where) {
        case Where::Database:
            tree().Build(-1, -1);
            break;
        case Where::Group:
            tree().Build(g->GetID(), -1);
            break;
        case Where::GroupPersonRow:
            tree().Build(g->GetID(), -1);
            browser().SelectRow(findRow(RowPerson, eva->GetID()));
            break;
        case Where::Person:
            tree().Build(-1, eva->GetID());
            break;
        case Where::AstrandRow:
        case Where::WHORow:
        case Where::YMCARow:
            selectRow(static_cast<int>(where) - static_cast<int>(Where::AstrandRow));
            break;
        case Where::Container:
            browser().TestContainer().AddTestsOf(dm(), eva);
            tree().Build(-1, -1);
            tree().SelectContainer();
            break;
        case Where::AnalysisActive:
        case Where::ComparisonActive: {
            const std::set<QWidget *> before = windows();
            if (where == Where::AnalysisActive) {
                selectRow(0);
                trigger("AnalyseToolButtonAction");
            } else {
                tree().Build(-1, eva->GetID());
                compare();
            }
            for (QWidget *w : windows())
                if (!before.count(w))
                    active = w;
            ASSERT_NE(active, nullptr);
            activate(active);
            break;
        }
        }
    }
    void run(const std::string &command)
    {
        if (command == "compare") {
            compare();
        } else if (command == "key:enter") {
            QWidget *list = browser().ContentsDrawTree();
            list->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), list);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (command.rfind("row:", 0) == 0) {
            const ContentsRow *row = browser().SelectedRow();
            ASSERT_NE(row, nullptr);
            popup(row, command.substr(4).c_str());
        } else if (command.rfind("context:", 0) == 0) {
            ASSERT_NE(active, nullptr);
            auto *a = active->findChild<QAction *>(QString::fromStdString(command.substr(8)));
            ASSERT_NE(a, nullptr) << command;
            ASSERT_TRUE(a->isEnabled()) << command;
            a->trigger();
        } else {
            trigger(command.c_str());
        }
    }

    int ids[3] = {-1, -1, -1};
    std::vector<std::string> opened;
    QWidget *active = nullptr;
    RecordingOpener opener;
};

class EveryCommand : public CommandFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EveryCommand, OpensItsWindow)
{
    const CommandCase &c = GetParam();
    prepare(c.where);
    if (HasFatalFailure())
        return;
    const std::set<QWidget *> before = windows();
    run(c.command);
    if (HasFatalFailure())
        return;
    for (QWidget *w : windows())
        if (!before.count(w))
            opened.push_back(w->metaObject()->className());
    for (const QString &file : opener.files)
        opened.push_back("shell:" + QFileInfo(file).fileName().toStdString());

    EXPECT_NE(std::find(opened.begin(), opened.end(), std::string(c.opens)), opened.end())
        << c.what << ": " << c.opens << " did not open; opened: " << ::testing::PrintToString(opened);
    EXPECT_TRUE(sink.messages.empty()) << c.what << ": " << ::testing::PrintToString(sink.texts());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, EveryCommand,
    ::testing::Values(
        CommandCase{"astrand_menu", Where::Person, "AstrandMenuItem", "TAstrandPreSettingsForm"},
        CommandCase{"astrand_button", Where::Person, "AstrandToolButtonAction", "TAstrandPreSettingsForm"},
        CommandCase{"who_menu", Where::Person, "WHOMenuItem", "TWHOPreSettingsForm"},
        CommandCase{"who_button", Where::Person, "WHOToolButtonAction", "TWHOPreSettingsForm"},
        CommandCase{"ymca_menu", Where::Person, "YMCAMenuItem", "TYMCAPreSettingsForm"},
        CommandCase{"ymca_button", Where::Person, "YMCAToolButtonAction", "TYMCAPreSettingsForm"},
        CommandCase{"manual_entry", Where::Person, "AddManuallyItem", "TAddTestForm"},
        CommandCase{"astrand_analyse_button", Where::AstrandRow, "AnalyseToolButtonAction", "TAstrandAnalyzeForm"},
        CommandCase{"who_row_menu", Where::WHORow, "row:AnalyzeTestItem", "TWHOAnalyzeForm"},
        CommandCase{"ymca_enter_key", Where::YMCARow, "key:enter", "TYMCAAnalyzeForm"},
        CommandCase{"person_comparison", Where::Person, "compare", "TOnePersonCompareForm"},
        CommandCase{"group_comparison", Where::Group, "compare", "TWithinGroupCompareForm"},
        CommandCase{"container_comparison", Where::Container, "compare", "TWithinContainerCompareForm"},
        CommandCase{"test_report_preview", Where::AnalysisActive, "PrintPreviewMenuItem", "QPrintPreviewDialog"},
        CommandCase{"test_report_pdf", Where::AnalysisActive, "SaveAsPdfMenuItem", "file:Save Report as PDF"},
        CommandCase{"test_report_context_preview", Where::AnalysisActive, "context:PrintPreviewAction",
                    "QPrintPreviewDialog"},
        CommandCase{"comparison_report_preview", Where::ComparisonActive, "PrintPreviewMenuItem",
                    "QPrintPreviewDialog"},
        CommandCase{"comparison_report_context_pdf", Where::ComparisonActive, "context:SaveReportAsPdfAction",
                    "file:Save Report as PDF"},
        CommandCase{"print_setup", Where::Database, "PrintSetup1", "QPrintDialog"},
        CommandCase{"settings", Where::Database, "SettingsMenuItem", "TDBSettingsForm"},
        CommandCase{"add_group", Where::Database, "AddGroupToolButtonAction", "TEditGroupForm"},
        CommandCase{"edit_group", Where::Group, "EditGroupToolButtonAction", "TEditGroupForm"},
        CommandCase{"add_person", Where::Group, "AddPersonToolButtonAction", "TEditPersonForm"},
        CommandCase{"add_person_row_menu", Where::GroupPersonRow, "row:AddPersonItem", "TEditPersonForm"},
        CommandCase{"edit_person", Where::Person, "EditPersonToolButtonAction", "TEditPersonForm"},
        CommandCase{"edit_person_row_menu", Where::AstrandRow, "row:EditPersonItem", "TEditPersonForm"},
        CommandCase{"import", Where::Database, "ImportOldParadoxDatabase1", "TDBConvertForm"},
        CommandCase{"synchronize", Where::Database, "Synchronize1", "TSyncForm"},
        CommandCase{"change_database", Where::Database, "ChangeDatabase1", "file:Load database"},
        CommandCase{"export_csv", Where::Group, "ExportTestsToCsvMenuItem", "file:Export Tests to CSV"},
        CommandCase{"about", Where::Database, "AboutMenuItem", "TAboutBoxForm"},
        CommandCase{"manual", Where::Database, "ContentsMenuItem", "shell:614KManual.pdf"}),
    [](const auto &info) { return std::string(info.param.what); });

struct KeyCase {
    const char *what;
    Where window; // AnalysisActive or ComparisonActive
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *opens; // "" for Ctrl+Q: the main window closes
};

class KeysFromAWindow : public CommandFixture, public ::testing::WithParamInterface<KeyCase> {};

// The main window's keys, pressed while an analysis or comparison window has
// the keyboard.
TEST_P(KeysFromAWindow, ReachTheMainWindowsCommands)
{
    const KeyCase &c = GetParam();
    prepare(c.window);
    if (HasFatalFailure())
        return;
    tree().Build(-1, eva->GetID());
    active->show();
    active->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == active; }));
    // The user clicks into the window's pages.
    auto *pages = active->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    pages->setFocus(Qt::MouseFocusReason);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->window(), active)
        << QApplication::focusWidget()->metaObject()->className() << " in "
        << QApplication::focusWidget()->window()->metaObject()->className() << ", active "
        << active->metaObject()->className();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key), c.modifiers);
    for (const QString &file : opener.files)
        opened.push_back("shell:" + QFileInfo(file).fileName().toStdString());
    if (*c.opens)
        EXPECT_NE(std::find(opened.begin(), opened.end(), std::string(c.opens)), opened.end())
            << c.what << ": opened " << ::testing::PrintToString(opened);
    else
        EXPECT_FALSE(form->isVisible()) << c.what << ": Ctrl+Q closes the main window";
    if (!*c.opens) {
        // The program's quit would end every later event loop (a box's) at
        // once; the application's own loop takes it and ends, as at exit.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysFromAWindow,
    ::testing::Values(
        KeyCase{"f1_from_analysis", Where::AnalysisActive, Qt::Key_F1, Qt::NoModifier, "shell:614KManual.pdf"},
        KeyCase{"f5_from_analysis", Where::AnalysisActive, Qt::Key_F5, Qt::NoModifier, "TAstrandPreSettingsForm"},
        KeyCase{"f7_from_analysis", Where::AnalysisActive, Qt::Key_F7, Qt::NoModifier, "TYMCAPreSettingsForm"},
        KeyCase{"ctrl_q_from_analysis", Where::AnalysisActive, Qt::Key_Q, Qt::ControlModifier, ""},
        KeyCase{"f1_from_comparison", Where::ComparisonActive, Qt::Key_F1, Qt::NoModifier, "shell:614KManual.pdf"},
        KeyCase{"f6_from_comparison", Where::ComparisonActive, Qt::Key_F6, Qt::NoModifier, "TWHOPreSettingsForm"},
        KeyCase{"ctrl_q_from_comparison", Where::ComparisonActive, Qt::Key_Q, Qt::ControlModifier, ""}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
