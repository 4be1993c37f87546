#pragma once

#include "KadReferenceTables.h"
#include "KadStartup.h"
#include "TestKind.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class QAction;
class QTimer;
class QToolButton;
class QWidget;
class CKadDatabase_BDE;
class KadDatabaseOwner;
class CKadGroup;
class CKadPerson;
class SelectionStatusPanel;
class TMainBrowserForm;

// The main window, built with what the start-up (KadStartup) opened: the
// working database's owner. When start-up decided that the program must end,
// StartupSucceeded() is false and the window is never shown.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Runs the start-up first (KadStartup::Run), then builds the window.
    explicit TMainForm(QWidget *parent = nullptr);
    explicit TMainForm(KadStartup::Result startup, QWidget *parent = nullptr);
    ~TMainForm() override;

    bool StartupSucceeded() const { return startupOk_; }
    // Shows the window as it was left: at its saved geometry, maximised only
    // when it was; maximised at the first start.
    void ShowAsLastTime();

    // Selection update from the database tree. Group or person may be null.
    // The window keeps keys, not pointers, so a reload cannot leave it
    // pointing at freed records.
    void SelectionChanged(const CKadGroup *group, const CKadPerson *person);
    // The current selection, looked up again in the data manager.
    CKadPerson *CurrentPerson() const;
    CKadGroup *CurrentGroup() const;
    int CurrentPersonId() const { return currentPersonId_; }
    int CurrentGroupId() const { return currentGroupId_; }
    // The selection a rebuild should restore: the current person if it still
    // exists, else the current group if it does (-1 for none).
    void SelectionToKeep(int &groupId, int &personId) const;

    // The IDs the command line takes: "Test ID 12 (Astrand)" for the test
    // row selected in the list, else "Person ID 7" for the selected person.
    void UpdateSelectionIds();
    QString SelectionIdsText() const;

    const QString &GroupStatusText() const { return groupStatusText_; }
    const QString &PersonStatusText() const { return personStatusText_; }

    // Opens the analysis window of a stored test. The browser's "Analyze
    // Test" and the end of a guided test come here.
    void AnalyzeTest(TestKind kind, int testId);

    // The embedded browser, or null until it exists.
    TMainBrowserForm *Browser() const;

    // The program's reference tables, loaded at start-up: every window,
    // report and export that calculates or classifies is given these.
    KadReferenceTables::Shared ReferenceTables() const { return tables_; }

    // The owner of the working database: opens, swaps and reloads it and
    // pauses the refresh timer's reloads.
    KadDatabaseOwner &DatabaseOwner() const { return *owner_; }
    // The working database file.
    CKadDatabase_BDE *Database() const;

    // Refresh timer handler: reloads when the other program has written.
    void TriggerTimerTimer();
    QTimer *TriggerTimer() const { return triggerTimer_; }
    // How many reloads the refresh timer has made (for the status of a run).
    int ReloadCount() const;

    // Rebuild the browser with the given selection after the data changed.
    void RefreshAfterChange(int groupId, int personId);

    // Commands (menu items and tool buttons).
    void SettingsMenuItemClick();
    void ContentsMenuItemClick();
    void AboutMenuItemClick();
    void PrintSetup1Click();
    void ExitMenuItemClick();
    void ExportToolButtonClick();
    void PrintToolButtonClick();
    // Test > "Å&strand", "&WHO", "&YMCA": the guided test of the current
    // person.
    void TestCommand(TestKind kind);
    // File > "Export Tests to CSV...": the tests of the selected group,
    // person or test container (all tests at the database's root) as the
    // command line's export-csv writes them.
    void ExportTestsToCsvClick();
    // Test > "&Add Manually...": the manual entry of a test for the current
    // person.
    void AddManuallyItemClick();
    void ChangeDatabase1Click();
    void Synchronize1Click();
    void ImportOldParadoxDatabase1Click();
    void AddGroupToolButtonClick();
    void EditGroupToolButtonClick();
    void AddPersonToolButtonClick();
    void EditPersonToolButtonClick();
    void RemoveToolButtonClick();
    void AnalyseToolButtonClick();
    void CompareToolButtonClick();

    // The import of the old database, when its module has installed it.
    bool HasImportRunner() const;
    void RunImport();

    QAction *action(const QString &objectName) const;
    QToolButton *toolButton(const QString &objectName) const;

    // A note for the user in the status bar's hint place (where menu and
    // tool button hints show); it stays until a hint replaces it.
    void ShowStatusNote(const QString &text);
    // What the status bar's hint place shows now.
    QString StatusHintText() const;

    // Draws the selection (group and person with their icons) into rect.
    void DBSelectionInsideStatusPanelDraw(class QPainter &painter, const QRect &rect) const;

    // Hook that the import module installs: the import of the old database
    // (at the first start and from the menu). When it changed data it reloads
    // the data manager and calls what it is given, here RefreshAfterChange,
    // which rebuilds the browser.
    static void SetImportRunner(KadStartup::ImportRunner runner);

signals:
    // The data manager was reloaded; the browser rebuilds with this selection.
    void dataReloaded(int groupId, int personId);

protected:
    void showEvent(class QShowEvent *event) override;
    // Hints of menu items and tool buttons go to their own place in the
    // status bar, beside the selection panel, which stays in sight.
    bool event(QEvent *event) override;
    // Keeps the window's size, position, splitter and column widths, and the
    // tree's open groups and selected node, for the next run.
    void closeEvent(class QCloseEvent *event) override;

private:
    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void FormCreate();
    void ShowWelcomeOnce();
    // The tree's open groups and selected node, kept in window.ini for the
    // open database and brought back when that database opens again.
    void SaveTreeState() const;
    void RestoreTreeState();
    // After a test was added (or a guided test ended without one): the
    // person's tests and counts as they are now, with the new test selected
    // (testId -1 for none).
    void ShowPersonAfterTest(TestKind kind, int testId);
    // Print, Export, Print Preview and Save as PDF follow the report
    // commands of the analysis or comparison window activated last.
    void ReportCommandsChanged();

    bool startupOk_ = false;
    bool welcomeShown_ = false;
    QString groupStatusText_;
    QString personStatusText_;
    int currentGroupId_ = -1;
    int currentPersonId_ = -1;
    std::unique_ptr<KadDatabaseOwner> owner_;
    std::shared_ptr<KadReferenceTables> tables_ = std::make_shared<KadReferenceTables>();
    QPointer<TMainBrowserForm> browser_;
    QPointer<QWidget> welcome_;
    QTimer *triggerTimer_ = nullptr;
    SelectionStatusPanel *statusPanel_ = nullptr;
    class QLabel *idLabel_ = nullptr;
    class QLabel *hintLabel_ = nullptr;
    QString statusNote_;
    // The group and person pictograms of the status bar's selection panel.
    static constexpr int statusIconSize = 16;
    QPixmap statusIcons_[2];
};
