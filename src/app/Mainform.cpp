/*
 * The main window of the program: it builds the menus, tool bar and status bar, owns the database
 * owner, and hosts the browser that shows the tree and lists. Commands are QActions found again by
 * object name, so the names in the menu, tool bar, hint and handler tables must match one another.
 * Selection flows in from the browser through SelectionChanged, which fills the status panel and
 * enables the test commands. Reloads caused by outside writes go through the owner's hooks, which
 * store the selection's keys before the reload and hand them to RefreshAfterChange afterwards. The
 * constructor installs global callbacks that capture this; the destructor removes them.
 */
#include "Mainform.h"

#include "About.h"
#include "Addtest.h"
#include "AppPaths.h"
#include "CheckedSpinBox.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Dbsettings.h"
#include "DialogRunner.h"
#include "Fwelcomescreen.h"
#include "KadProblem.h"
#include "Mainbrowser.h"
#include "KadDateTime.h"
#include "KadAppKinds.h"
#include "KadIcons.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kaddbtree.h"
#include "KadDatabaseOwner.h"
#include "Kaddatabase.h"
#include "Notify.h"
#include "OpenAnalysis.h"
#include "PagedOutput.h"
#include "ReportCommands.h"
#include "Settings.h"
#include "Shell.h"
#include "TestRun.h"
#include "Testparams.h"
#include "WindowState.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>


namespace {

// Placeholder that the status panel shows for the group and for the person while none is selected;
// it is also their starting text.
const QString noSelection = QStringLiteral(" - - - ");

} // namespace

// The owner-drawn selection panel of the status bar.
class SelectionStatusPanel final : public QWidget {
public:
    // The panel is a child of the form, so the form it refers to outlives it. The minimum height
    // is the font's line height plus 6 pixels; for example, a 16-pixel font gives 22.
    explicit SelectionStatusPanel(TMainForm &form) : QWidget(&form), form_(form)
    {
        setMinimumHeight(fontMetrics().height() + 6);
    }
    // The rectangle of the latest paint, replaced at every paint.
    QRect StatusPanelRect;

protected:
    // Only supplies a painter and a rectangle; the texts, icons and layout come from the form.
    void paintEvent(QPaintEvent *) override
    {
        StatusPanelRect = rect();
        QPainter p(this);
        form_.DBSelectionInsideStatusPanelDraw(p, StatusPanelRect);
    }

private:
    TMainForm &form_;
};

// Stored in KadStartup, where HasImportRunner and RunImport look it up; the import menu item
// re-reads it each time the Database menu opens.
void TMainForm::SetImportRunner(KadStartup::ImportRunner runner) { KadStartup::SetImportRunner(std::move(runner)); }

// Runs the startup itself and passes the result to the other constructor.
TMainForm::TMainForm(QWidget *parent) : TMainForm(KadStartup::Run(), parent) {}

// CreateMenu must run before CreateToolBar, which finds the Edit menu by object name and fills it.
// The status panel must exist before any SelectionChanged call, because that call repaints the
// panel. Without an owner from the startup, a default owner is built on the data manager
// singleton. The reload timer's interval is 5000 ms, that is 5 seconds.
TMainForm::TMainForm(KadStartup::Result startup, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromStdString(Notify::applicationTitle()));
    setObjectName(QStringLiteral("MainForm"));
    groupStatusText_ = noSelection;
    personStatusText_ = noSelection;

    CreateMenu();
    CreateToolBar();
    CreateStatusBar();

    owner_ = startup.Owner ? std::move(startup.Owner)
                           : std::make_unique<KadDatabaseOwner>(CKadBDataManager::Instance());
    ReportCommands::SetListener([this] { ReportCommandsChanged(); });
    // A number typed out of a field's range is reported in the status bar.
    CheckedSpinBox::SetStatusNoteSink([this](const QString &text) { ShowStatusNote(text); });
    triggerTimer_ = &owner_->RefreshTimer();
    triggerTimer_->setObjectName(QStringLiteral("TriggerTimer"));
    triggerTimer_->setInterval(5000);
    // A reload by the other program's writes keeps the selection by key.
    auto kept = std::make_shared<std::pair<int, int>>(-1, -1);
    // The first hook writes the keys and the second reads them; both hold the same shared pair, so
    // the keys pass between them while the owner keeps the hooks.
    owner_->SetReloadHooks([this, kept] { SelectionToKeep(kept->first, kept->second); },
                           [this, kept] { RefreshAfterChange(kept->first, kept->second); });
    owner_->SetWarningHook([](const KadProblem &warning) { Notify::show(warning); });

    // On a failed startup there is no browser and the timer is not started. A termination
    // requested while the tables load also clears startupOk_, so the saved window and tree state
    // are neither restored nor saved at close.
    startupOk_ = startup.Ok;
    if (startupOk_) {
        triggerTimer_->start();
        browser_ = new TMainBrowserForm(this, tables_, this);
        setCentralWidget(browser_);
        browser_->LoadTestContainer();
        FormCreate();
        startupOk_ = !Notify::terminationRequested();
    }
    if (startupOk_) {
        WindowState::Restore(*this);
        RestoreTreeState();
    }
    // "Analyze Test" at the end of a guided test opens the analysis here.
    TTestForm::SetAnalysisOpener([this](TestKind kind, int testId) { AnalyzeTest(kind, testId); });
}

// Saves the state under the current database path. A level-1 node counts as a group and a deeper
// node as a person. With no current node, or with the root current, Selected and SelectedId keep
// the defaults of TreeState.
void TMainForm::SaveTreeState() const
{
    if (!browser_)
        return;
    const KADDBTreeView *tree = browser_->Tree();
    WindowState::TreeState state;
    state.Database = QString::fromStdString(Settings::Instance().GetDatabasePath());
    state.ExpandedGroups = tree->ExpandedGroupIds();
    const QTreeWidgetItem *node = tree->currentItem();
    if (node && node == tree->ContainerNode()) {
        state.Selected = WindowState::TreeState::Container;
    } else if (node && node != tree->RootNode()) {
        state.Selected = KADDBTreeView::NodeLevel(node) == 1 ? WindowState::TreeState::Group
                                                             : WindowState::TreeState::Person;
        state.SelectedId = KADDBTreeView::NodeId(node);
    }
    WindowState::SaveTree(state);
}

void TMainForm::RestoreTreeState()
{
    // Loaded for the current database path; with no browser, or with nothing returned, the tree
    // stays as it was built.
    const std::optional<WindowState::TreeState> state =
        browser_ ? WindowState::LoadTree(QString::fromStdString(Settings::Instance().GetDatabasePath()))
                 : std::nullopt;
    if (!state)
        return;
    KADDBTreeView *tree = browser_->Tree();
    tree->ExpandGroups(state->ExpandedGroups);
    switch (state->Selected) {
    // The tree was built moments ago: its node is selected, not the tree
    // built once more (a second build of a large database at every start).
    case WindowState::TreeState::Group:
        tree->SelectAndShow(tree->FindGroupNode(state->SelectedId));
        break;
    case WindowState::TreeState::Person:
        tree->SelectAndShow(tree->FindPersonNode(state->SelectedId));
        break;
    case WindowState::TreeState::Container:
        tree->SelectContainer();
        break;
    case WindowState::TreeState::Root:
        break;
    }
}

// Used as the analysis opener that the constructor gives the test form.
void TMainForm::AnalyzeTest(TestKind kind, int testId) { OpenAnalysisWindow(kind, testId, this, tables_); }

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Only a window that started fully writes its state, so a failed start leaves the stored
    // geometry and tree state unchanged.
    if (startupOk_) {
        WindowState::Save(*this);
        SaveTreeState();
        if (browser_)
            browser_->SaveTestContainer();
    }
    QMainWindow::closeEvent(event);
}

TMainForm::~TMainForm()
{
    // Each of these callbacks captures this, so they are emptied first and no later call can reach
    // a destroyed window.
    TTestForm::SetAnalysisOpener({});
    ReportCommands::SetListener({});
    CheckedSpinBox::SetStatusNoteSink({});
    // The browser goes first, while the window it reports to is whole.
    delete browser_.data();
    // The data manager lets go of the database before it is closed.
    owner_.reset();
}

// Loads the reference tables after the browser exists; on failure it shows the problem and
// requests termination, which the constructor checks.
void TMainForm::FormCreate()
{
    // Without its reference tables the program ends (the caller sees the
    // termination request).
    if (const KadStatus read = tables_->Load(); !read.ok()) {
        const KadProblem &p = read.problem();
        Notify::show(p);
        Notify::requestTermination();
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    // The base class runs first, then the welcome screen opens.
    QMainWindow::showEvent(event);
    ShowWelcomeOnce();
}

// welcomeShown_ limits this to the first show, and the setting can turn it off entirely. The
// screen has no parent and does not delete itself on close, so closing it only hides it and
// welcome_ stays valid. It is deleted through deleteLater when this window is destroyed.
void TMainForm::ShowWelcomeOnce()
{
    if (welcomeShown_ || !Settings::Instance().GetWelcomingScreen())
        return;
    welcomeShown_ = true;
    auto *welcome = new TWelcomeScreenForm(nullptr);
    welcome->setAttribute(Qt::WA_DeleteOnClose, false);
    welcome_ = welcome;
    connect(this, &QObject::destroyed, welcome, &QObject::deleteLater);
    welcome->show();
    welcome->activateWindow();
}

void TMainForm::CreateMenu()
{
    // slot may be a member pointer or a lambda; addDisabled makes an item with no connection.
    auto add = [this](QMenu *menu, const QString &name, const QString &caption, auto slot) {
        auto *a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto addDisabled = [](QMenu *menu, const QString &name, const QString &caption) {
        auto *a = menu->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(false);
        return a;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *database = file->addMenu(QStringLiteral("Database"));
    add(database, QStringLiteral("ChangeDatabase1"), QStringLiteral("Change Database"), &TMainForm::ChangeDatabase1Click);
    // Synchronisation and import are offered once their modules are installed.
    auto *sync = add(database, QStringLiteral("Synchronize1"), QStringLiteral("Synchronize"),
                     &TMainForm::Synchronize1Click);
    auto *import = add(database, QStringLiteral("ImportOldParadoxDatabase1"),
                       QStringLiteral("Import Old Paradox Database"), &TMainForm::ImportOldParadoxDatabase1Click);
    // Availability is checked again each time the menu opens, because a runner can be set after
    // the window is built. The two calls below set the state before the first opening.
    connect(database, &QMenu::aboutToShow, this, [this, sync, import] {
        sync->setEnabled(TMainBrowserForm::HasSyncRunner());
        import->setEnabled(HasImportRunner());
    });
    sync->setEnabled(TMainBrowserForm::HasSyncRunner());
    import->setEnabled(HasImportRunner());
    add(file, QStringLiteral("PrintSetup1"), QStringLiteral("P&rint Setup"), &TMainForm::PrintSetup1Click);
    add(file, QStringLiteral("SettingsMenuItem"), QStringLiteral("&Settings"), &TMainForm::SettingsMenuItemClick);
    // Print follows the tool button; the preview and the PDF reach the report
    // of the analysis or comparison window activated last.
    addDisabled(file, QStringLiteral("PrintMenuItem"), QStringLiteral("&Print"));
    connect(action(QStringLiteral("PrintMenuItem")), &QAction::triggered, this, &TMainForm::PrintToolButtonClick);
    add(file, QStringLiteral("PrintPreviewMenuItem"), QStringLiteral("Print Pre&view..."),
        [] { if (auto a = ReportCommands::Active(); a.Preview) a.Preview(); })
        ->setEnabled(false);
    add(file, QStringLiteral("SaveAsPdfMenuItem"), QStringLiteral("Save as P&DF..."),
        [] { if (auto a = ReportCommands::Active(); a.SaveAsPdf) a.SaveAsPdf(); })
        ->setEnabled(false);
    addDisabled(file, QStringLiteral("ExportMenuItem"), QStringLiteral("&Export"));
    add(file, QStringLiteral("ExportTestsToCsvMenuItem"), QStringLiteral("Export Tests to &CSV..."),
        &TMainForm::ExportTestsToCsvClick);
    file->addSeparator();
    add(file, QStringLiteral("ExitMenuItem"), QStringLiteral("E&xit"), &TMainForm::ExitMenuItemClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The tool bar's group, person and test-list commands, so that they are
    // reachable from the keyboard too (the same actions: one enabled state).
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    // Filled with the tool bar's actions once they exist.

    QMenu *test = menuBar()->addMenu(QStringLiteral("&Test"));
    // Each test kind gets an item named Name + "MenuItem". SelectionChanged and the hint table
    // below look items up by this name. Each item stays disabled until a person is selected.
    for (const KadAppKind &k : KadAppKinds::All) {
        auto *a = test->addAction(QString::fromUtf8(k.MenuCaption));
        a->setObjectName(QString::fromLatin1(k.Name) + QStringLiteral("MenuItem"));
        a->setShortcut(QKeySequence(k.Key));
        a->setEnabled(false);
        const TestKind kind = k.Kind;
        connect(a, &QAction::triggered, this, [this, kind] { TestCommand(kind); });
    }
    add(test, QStringLiteral("AddManuallyItem"), QStringLiteral("&Add Manually..."), &TMainForm::AddManuallyItemClick)
        ->setEnabled(false);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("ContentsMenuItem"), QStringLiteral("&Contents"), &TMainForm::ContentsMenuItemClick)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    add(help, QStringLiteral("AboutMenuItem"), QStringLiteral("&About"), &TMainForm::AboutMenuItemClick);

    // Short hints that the status bar shows while a menu item is highlighted.
    const struct {
        const char *name;
        const char *hint;
    } hints[] = {
        {"ChangeDatabase1", "Open another database file"},
        {"Synchronize1", "Merge the database with another database file"},
        {"ImportOldParadoxDatabase1", "Import the groups, persons and tests of the old database"},
        {"PrintSetup1", "Choose the printer and the page"},
        {"SettingsMenuItem", "Units, heart rate formula, default country and supervisor, user information"},
        {"PrintMenuItem", "Print the report of the active window"},
        {"ExportMenuItem", "Copy the data of the active window to the clipboard"},
        {"ExportTestsToCsvMenuItem", "Write the tests of the selected group, person or test container to a CSV file"},
        {"ExitMenuItem", "Close the program"},
        {"AstrandMenuItem", "Run an Astrand test with the selected person"},
        {"WHOMenuItem", "Run a WHO test with the selected person"},
        {"YMCAMenuItem", "Run a YMCA test with the selected person"},
        {"AddManuallyItem", "Enter the results of a test done without the program"},
        {"ContentsMenuItem", "Open the user's manual"},
        {"AboutMenuItem", "Program version and maker"},
    };
    // A name with no action makes action() return null, and that row is skipped.
    for (const auto &h : hints)
        if (QAction *a = action(QString::fromLatin1(h.name)))
            a->setStatusTip(QString::fromLatin1(h.hint));

    // The window's keys work while an analysis or comparison window has the
    // focus too; an open modal dialog still holds them off.
    for (const char *name : {"ExitMenuItem", "ContentsMenuItem", "AstrandMenuItem", "WHOMenuItem", "YMCAMenuItem"})
        action(QString::fromLatin1(name))->setShortcutContext(Qt::ApplicationShortcut);
}

void TMainForm::CreateToolBar()
{
    // In the table, a row with a null name becomes a separator, and its icon is not used. Each
    // action is named name + "Action" and its button gets the plain name, so action() and
    // toolButton() find them apart. Every button starts disabled; in this file,
    // ReportCommandsChanged enables the print and export buttons and SelectionChanged enables the
    // test buttons.
    auto *bar = addToolBar(QStringLiteral("Main"));
    bar->setObjectName(QStringLiteral("MainToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    using KadIcons::Id;
    const struct {
        const char *name;
        const char *caption;
        Id icon;
        bool enabled;
    } buttons[] = {
        {"AddGroupToolButton", "Add Group", Id::AddGroup, false},
        {"EditGroupToolButton", "Edit Group", Id::EditGroup, false},
        {"AddPersonToolButton", "Add Person", Id::AddPerson, false},
        {"EditPersonToolButton", "Edit Person", Id::EditPerson, false},
        {"RemoveToolButton", "Remove", Id::Remove, false},
        {nullptr, nullptr, Id::Select, false},
        {"AstrandToolButton", "Astrand", Id::Astrand, false},
        {"WHOToolButton", "WHO", Id::WHO, false},
        {"YMCAToolButton", "YMCA", Id::YMCA, false},
        {nullptr, nullptr, Id::Select, false},
        {"PrintToolButton", "Print", Id::Print, false},
        {"ExportToolButton", "Export", Id::Export, false},
        {"AnalyseToolButton", "Analyse", Id::Analyse, false},
        {"CompareToolButton", "Compare", Id::Compare, false},
    };
    for (const auto &b : buttons) {
        if (!b.name) {
            bar->addSeparator();
            continue;
        }
        auto *a = bar->addAction(KadIcons::icon(b.icon), QString::fromLatin1(b.caption));
        a->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Action"));
        a->setEnabled(b.enabled);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            button->setObjectName(QString::fromLatin1(b.name));
            button->setAutoRaise(true);
            button->setMinimumWidth(62);
        }
    }
    connect(action(QStringLiteral("PrintToolButtonAction")), &QAction::triggered, this,
            &TMainForm::PrintToolButtonClick);

    // What each button does, for its tooltip and the status bar's hint, and
    // its key: the key is the action's own shortcut, so it works exactly
    // while the button is enabled (Delete is Remove, on the list's selected
    // row, wherever the keyboard is in the window).
    const struct {
        const char *name;
        const char *hint;
        QKeySequence key;
    } hints[] = {
        {"AddGroupToolButtonAction", "Add a new group to the database", {}},
        {"EditGroupToolButtonAction", "Change the name and contact person of the selected group", {}},
        {"AddPersonToolButtonAction", "Add a new person to the selected group", {}},
        {"EditPersonToolButtonAction", "Change the data of the selected person", {}},
        {"RemoveToolButtonAction", "Remove the selected group, person or test from the database",
         QKeySequence(Qt::Key_Delete)},
        {"AstrandToolButtonAction", "Run an Astrand test with the selected person", {}},
        {"WHOToolButtonAction", "Run a WHO test with the selected person", {}},
        {"YMCAToolButtonAction", "Run a YMCA test with the selected person", {}},
        {"PrintToolButtonAction", "Print the report of the active analysis or comparison window", {}},
        {"ExportToolButtonAction", "Copy the data of the active analysis window to the clipboard", {}},
        {"AnalyseToolButtonAction", "Open the analysis of the selected test", {}},
        {"CompareToolButtonAction", "Compare the tests of the selected group or person", {}},
    };
    // A row with a key shows that key's native text in parentheses after the hint in the tooltip,
    // and the key becomes the action's shortcut. The status bar gets the hint without the key.
    for (const auto &h : hints) {
        QAction *a = action(QString::fromLatin1(h.name));
        const QString hint = QString::fromLatin1(h.hint);
        a->setToolTip(h.key.isEmpty() ? hint
                                      : hint + QStringLiteral(" (") + h.key.toString(QKeySequence::NativeText)
                                            + QLatin1Char(')'));
        a->setStatusTip(hint);
        if (!h.key.isEmpty())
            a->setShortcut(h.key);
    }

    // The menu made in CreateMenu. Adding the same QAction objects means the menu item and the
    // tool button share one enabled state. A null entry becomes a separator.
    QMenu *edit = menuBar()->findChild<QMenu *>(QStringLiteral("EditMenu"));
    const char *const editItems[] = {"AddGroupToolButtonAction",   "EditGroupToolButtonAction",
                                     "AddPersonToolButtonAction",  "EditPersonToolButtonAction",
                                     "RemoveToolButtonAction",     nullptr,
                                     "AnalyseToolButtonAction",    "CompareToolButtonAction"};
    for (const char *name : editItems) {
        if (name)
            edit->addAction(action(QString::fromLatin1(name)));
        else
            edit->addSeparator();
    }
    edit->addSeparator();
    QAction *find = edit->addAction(QStringLiteral("Find Person..."));
    find->setObjectName(QStringLiteral("FindPersonItem"));
    find->setShortcut(QKeySequence::Find);
    find->setStatusTip(QStringLiteral("Find a person in the tree by first or last name"));
    connect(find, &QAction::triggered, this, [this] {
        // Without a browser, for example after a failed startup, the key does nothing.
        if (browser_)
            browser_->OpenFind();
    });
    const struct {
        const char *name;
        void (TMainForm::*handler)();
    } handlers[] = {
        {"AddGroupToolButtonAction", &TMainForm::AddGroupToolButtonClick},
        {"EditGroupToolButtonAction", &TMainForm::EditGroupToolButtonClick},
        {"AddPersonToolButtonAction", &TMainForm::AddPersonToolButtonClick},
        {"EditPersonToolButtonAction", &TMainForm::EditPersonToolButtonClick},
        {"RemoveToolButtonAction", &TMainForm::RemoveToolButtonClick},
        {"AnalyseToolButtonAction", &TMainForm::AnalyseToolButtonClick},
        {"CompareToolButtonAction", &TMainForm::CompareToolButtonClick},
    };
    // The handler table maps each action to its handler through a member pointer.
    for (const auto &h : handlers)
        connect(action(QString::fromLatin1(h.name)), &QAction::triggered, this, h.handler);
    connect(action(QStringLiteral("ExportToolButtonAction")), &QAction::triggered, this,
            &TMainForm::ExportToolButtonClick);
    // Requires a tool bar row named after each kind's Name; for example, a kind named "Astrand"
    // needs "AstrandToolButtonAction".
    for (const KadAppKind &k : KadAppKinds::All) {
        const TestKind kind = k.Kind;
        connect(action(QString::fromLatin1(k.Name) + QStringLiteral("ToolButtonAction")), &QAction::triggered, this,
                [this, kind] { TestCommand(kind); });
    }
}

void TMainForm::CreateStatusBar()
{
    // Drawn once here rather than on every paint of the panel.
    statusIcons_[0] = KadIcons::pixmap(KadIcons::Id::Group, statusIconSize);
    statusIcons_[1] = KadIcons::pixmap(KadIcons::Id::Person, statusIconSize);
    statusPanel_ = new SelectionStatusPanel(*this);
    statusPanel_->setObjectName(QStringLiteral("StatusBarSelection"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // The selection panel and the hint label share the free width equally, and the ID label stays
    // at the right as a permanent widget.
    statusBar()->addWidget(statusPanel_, 1);
    hintLabel_ = new QLabel(this);
    hintLabel_->setObjectName(QStringLiteral("StatusBarHint"));
    statusBar()->addWidget(hintLabel_, 1);
    idLabel_ = new QLabel(this);
    idLabel_->setObjectName(QStringLiteral("SelectionIdLabel"));
    idLabel_->setToolTip(QStringLiteral("The ID that kad614-cli takes for this test or person"));
    idLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addPermanentWidget(idLabel_);
}

bool TMainForm::event(QEvent *event)
{
    // Returning true keeps QMainWindow from showing the tip as a status bar message; tips go to
    // the hint label instead. A non-empty tip clears any pending note. An empty tip, sent when the
    // pointer leaves an item, shows the note again, which is empty once a hint has replaced it.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty())
            statusNote_.clear();
        if (hintLabel_)
            hintLabel_->setText(tip.isEmpty() ? statusNote_ : tip);
        return true;
    }
    return QMainWindow::event(event);
}

// Kept in statusNote_ so that an empty status tip brings it back.
void TMainForm::ShowStatusNote(const QString &text)
{
    statusNote_ = text;
    if (hintLabel_)
        hintLabel_->setText(text);
}

QString TMainForm::StatusHintText() const { return hintLabel_ ? hintLabel_->text() : QString(); }

// A selected list row of a test kind gives, for example, "Test ID 12 (word)". Otherwise a selected
// person with ID 7 gives "Person ID 7", and no person gives an empty text.
QString TMainForm::SelectionIdsText() const
{
    if (browser_) {
        if (const ContentsRow *row = browser_->SelectedRow())
            if (const std::optional<TestKind> kind = KadAppKinds::OfRow(row->Kind))
                return QStringLiteral("Test ID %1 (%2)")
                    .arg(row->ID)
                    .arg(QString::fromLatin1(KadTestKinds::Of(*kind).Word));
    }
    return currentPersonId_ >= 0 ? QStringLiteral("Person ID %1").arg(currentPersonId_) : QString();
}

void TMainForm::UpdateSelectionIds()
{
    if (idLabel_)
        idLabel_->setText(SelectionIdsText());
}

// On a first run with no saved geometry, the window opens maximized.
void TMainForm::ShowAsLastTime()
{
    if (WindowState::HasSavedGeometry())
        show();
    else
        showMaximized();
}

// Searches all descendants by object name and returns null when there is no match.
QAction *TMainForm::action(const QString &objectName) const { return findChild<QAction *>(objectName); }
QToolButton *TMainForm::toolButton(const QString &objectName) const { return findChild<QToolButton *>(objectName); }

// The group icon sits 2 pixels in from the left and is centred vertically; for example, a 22-pixel
// panel and a 16-pixel icon give iconTop = r.top() + 3. The group name starts 18 pixels right of
// the inset rectangle, is cut to at most 160 pixels, and its rectangle ends at its own width. The
// person icon follows after three blanks' width, and the person name fills what is left up to the
// right edge.
void TMainForm::DBSelectionInsideStatusPanelDraw(QPainter &painter, const QRect &r) const
{
    painter.fillRect(r, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    QRect t = r.adjusted(1, 1, 0, 0);
    const int iconTop = r.top() + (r.height() - statusIconSize) / 2;
    painter.drawPixmap(t.left() + 2, iconTop, statusIcons_[0]);

    const QFontMetrics fm = painter.fontMetrics();
    t.setLeft(t.left() + 18);
    const QString group = fm.elidedText(groupStatusText_, Qt::ElideRight, 160);
    t.setRight(t.left() + std::min(160, fm.horizontalAdvance(group)) - 1);
    painter.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, group);

    // A gap of a few blanks keeps the group name apart from the person.
    const int gap = fm.horizontalAdvance(QLatin1Char(' ')) * 3;
    painter.drawPixmap(t.right() + 1 + gap, iconTop, statusIcons_[1]);
    t.setLeft(t.right() + 1 + gap + statusIconSize + 2);
    t.setRight(r.right());
    // No room is left for the person's name, so nothing more is drawn.
    if (r.right() < t.left())
        return;
    const QString person = fm.elidedText(personStatusText_, Qt::ElideRight, t.width());
    painter.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, person);
}

// A person given without a group brings in its own group. Both IDs are stored as -1 when there is
// no selection. The Add Manually item needs a person; each guided test needs a person and
// GuidedTestAvailable for its kind. The panel and the ID label are refreshed at the end.
void TMainForm::SelectionChanged(const CKadGroup *group, const CKadPerson *person)
{
    if (person) {
        personStatusText_ = KadText::forView(BrowserText::PersonName(*person));
        currentPersonId_ = person->GetID();
        if (!group)
            group = person->GetGroup();
    } else {
        personStatusText_ = noSelection;
        currentPersonId_ = -1;
    }
    action(QStringLiteral("AddManuallyItem"))->setEnabled(person != nullptr);
    if (group) {
        groupStatusText_ = KadText::forView(KadText::toDisplay(group->GetName()));
        currentGroupId_ = group->GetID();
    } else {
        groupStatusText_ = noSelection;
        currentGroupId_ = -1;
    }
    // The guided tests need a person.
    for (const KadAppKind &k : KadAppKinds::All) {
        const bool on = currentPersonId_ >= 0 && GuidedTestAvailable(k.Kind);
        const QString name = QString::fromLatin1(k.Name);
        action(name + QStringLiteral("MenuItem"))->setEnabled(on);
        action(name + QStringLiteral("ToolButtonAction"))->setEnabled(on);
    }
    statusPanel_->update();
    UpdateSelectionIds();
}

// Looks the record up by key on each call, so after a reload that removed it the result is null,
// never an old pointer.
CKadPerson *TMainForm::CurrentPerson() const
{
    return currentPersonId_ < 0 ? nullptr : CKadBDataManager::Instance().FindPersonById(currentPersonId_);
}

CKadGroup *TMainForm::CurrentGroup() const
{
    return currentGroupId_ < 0 ? nullptr : CKadBDataManager::Instance().FindGroupById(currentGroupId_);
}

// A current person wins: then only personId is set and groupId stays -1. A group's key is kept
// only when no person is current. A record that no longer exists yields -1.
void TMainForm::SelectionToKeep(int &groupId, int &personId) const
{
    groupId = personId = -1;
    if (const CKadPerson *p = CurrentPerson())
        personId = p->GetID();
    else if (const CKadGroup *g = CurrentGroup())
        groupId = g->GetID();
}

// Each command is enabled only when the active report window provides a callback for it; with no
// active window, all five are disabled.
void TMainForm::ReportCommandsChanged()
{
    const ReportCommands::Actions active = ReportCommands::Active();
    const struct {
        const char *name;
        bool on;
    } states[] = {
        {"PrintToolButtonAction", static_cast<bool>(active.Print)},
        {"PrintMenuItem", static_cast<bool>(active.Print)},
        {"PrintPreviewMenuItem", static_cast<bool>(active.Preview)},
        {"SaveAsPdfMenuItem", static_cast<bool>(active.SaveAsPdf)},
        {"ExportToolButtonAction", static_cast<bool>(active.Export)},
    };
    for (const auto &s : states)
        action(QString::fromLatin1(s.name))->setEnabled(s.on);
}

void TMainForm::PrintToolButtonClick()
{
    if (const auto print = ReportCommands::Active().Print)
        print();
}

void TMainForm::ExportToolButtonClick()
{
    const auto exportData = ReportCommands::Active().Export;
    // The message appears only when the export callback returns true.
    if (exportData && exportData())
        Notify::show("Data export completed.", Notify::Icon::Warning);
}

// Asks the owner to reload if the data has changed; the reload runs through the hooks set in the
// constructor.
void TMainForm::TriggerTimerTimer() { owner_->ReloadIfChanged(); }

int TMainForm::ReloadCount() const { return owner_->ChangeReloads(); }

CKadDatabase_BDE *TMainForm::Database() const { return owner_->Database(); }

// The signal goes out first. With a browser, the tree restores the selection and then reports it
// back; otherwise SelectionChanged gets the records that still exist, and a key of -1 or a missing
// record clears that part.
void TMainForm::RefreshAfterChange(int groupId, int personId)
{
    emit dataReloaded(groupId, personId);
    // The browser's tree selects the record again and reports it back
    // through SelectionChanged.
    if (browser_) {
        browser_->DataReloaded(groupId, personId);
        return;
    }
    // Without a browser the window only drops a selection whose record has
    // gone.
    const CKadPerson *person = personId >= 0 ? CKadBDataManager::Instance().FindPersonById(personId) : nullptr;
    const CKadGroup *group = groupId >= 0 ? CKadBDataManager::Instance().FindGroupById(groupId) : nullptr;
    SelectionChanged(group, person);
}

void TMainForm::SettingsMenuItemClick()
{
    TDBSettingsForm form(this);
    DialogRunner::exec(form);
}

void TMainForm::ContentsMenuItemClick() { Shell::openManual(); }

void TMainForm::AboutMenuItemClick()
{
    TAboutBoxForm form(this);
    DialogRunner::exec(form);
}

void TMainForm::PrintSetup1Click()
{
    PagedOutput::printSetup(this);
}

void TMainForm::ExitMenuItemClick()
{
    // close() runs closeEvent, which saves the state; exit(0) then ends the event loop.
    close();
    QCoreApplication::exit(0);
}

// Checks that the person record still exists, not only that its key is set. The guided test
// returns the new test's ID; ShowPersonAfterTest selects that test only when the ID is 0 or more.
void TMainForm::TestCommand(TestKind kind)
{
    if (!CurrentPerson()) {
        Notify::show("Please select a test person from the database first.");
        return;
    }
    const int testId = RunGuidedTest(kind, currentPersonId_, *tables_, this);
    ShowPersonAfterTest(kind, testId);
}

void TMainForm::AddManuallyItemClick()
{
    const CKadPerson *person = CurrentPerson();
    if (!person) {
        Notify::show("Please select a test person from the database first.");
        return;
    }
    // The defaults stand when the form stores nothing: testId -1 means that no test is selected
    // afterwards.
    TestKind kind = TestKind::Astrand;
    int testId = -1;
    {
        TAddTestForm form(*person, *tables_, this);
        DialogRunner::execFollowingReloads(form);
        kind = form.StoredTestKind();
        testId = form.StoredTestId();
    }
    ShowPersonAfterTest(kind, testId);
}

// Rebuilds the views with the current selection kept by key, then selects the stored test in the
// browser's list.
void TMainForm::ShowPersonAfterTest(TestKind kind, int testId)
{
    int groupId = -1;
    int personId = -1;
    SelectionToKeep(groupId, personId);
    RefreshAfterChange(groupId, personId);
    if (browser_ && testId >= 0)
        browser_->SelectTest(kind, testId);
}

TMainBrowserForm *TMainForm::Browser() const { return browser_; }

bool TMainForm::HasImportRunner() const { return static_cast<bool>(KadStartup::Import()); }

void TMainForm::RunImport()
{
    // The selection is kept by key, so it survives the reload; the views are
    // rebuilt with it.
    if (const KadStartup::ImportRunner &import = KadStartup::Import())
        import(this, *owner_, [this] { RefreshAfterChange(CurrentGroupId(), CurrentPersonId()); });
}

// These handlers pass the command on to the browser. There is no browser after a failed startup,
// and then the handlers do nothing.
void TMainForm::ChangeDatabase1Click()
{
    if (browser_)
        browser_->ChangeDatabase();
}

void TMainForm::Synchronize1Click()
{
    if (browser_)
        browser_->Synchronize();
}

void TMainForm::ImportOldParadoxDatabase1Click()
{
    if (browser_)
        browser_->ImportParadox();
}

void TMainForm::AddGroupToolButtonClick()
{
    if (browser_)
        browser_->Tree()->EditGroup(true);
}

void TMainForm::EditGroupToolButtonClick()
{
    if (browser_)
        browser_->Tree()->EditGroup(false);
}

void TMainForm::AddPersonToolButtonClick()
{
    if (browser_)
        browser_->Tree()->EditPerson(true);
}

void TMainForm::EditPersonToolButtonClick()
{
    if (browser_)
        browser_->Tree()->EditPerson(false);
}

void TMainForm::RemoveToolButtonClick()
{
    if (browser_)
        browser_->RemoveSelected();
}

void TMainForm::AnalyseToolButtonClick()
{
    if (browser_)
        browser_->AnalyzeSelected();
}

void TMainForm::CompareToolButtonClick()
{
    // The browser's compare menu opens at the Compare button, found by the object name given in
    // CreateToolBar.
    if (browser_)
        browser_->ShowCompareMenu(toolButton(QStringLiteral("CompareToolButton")));
}
