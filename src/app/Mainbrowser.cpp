/*
 * Drives the browser window: a database tree on the left, and on the right an info panel above a
 * sortable contents list that shows the database, one group, one person's tests or the test
 * container, depending on the selected tree node. The window keeps only the IDs of the shown group
 * and person and looks them up in the data manager on each use. It passes every change to the
 * commands object, whose testsChanged and containerChanged signals rebuild the views. Row and
 * popup-menu commands note the row's kind and ID, select the matching tree node and let the tree
 * act. Database commands note the selection to keep, reload, and rebuild the tree with it.
 */
#include "Mainbrowser.h"

#include "AppPaths.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "FileDialogs.h"
#include "KadIcons.h"
#include "KadRecordKey.h"
#include "KadProblem.h"
#include "KadText.h"
#include "KadDatabaseOwner.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainform.h"
#include "Notify.h"
#include "OpenAnalysis.h"
#include "Settings.h"
#include "WidgetHelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

using KadWidgets::named;
using KadWidgets::WaitCursor;

namespace {

// Shorthand for CKadBDataManager::Instance(), which every view and command in this file reads
// from.
CKadBDataManager &dm() { return CKadBDataManager::Instance(); }

TMainBrowserForm::SyncRunner &syncRunner()
{
    // A function-local static holds one runner shared by every browser; it is empty until
    // SetSyncRunner is called, HasSyncRunner tests that emptiness, and Synchronize does nothing
    // while it is empty.
    static TMainBrowserForm::SyncRunner runner;
    return runner;
}

} // namespace

void TMainBrowserForm::SetSyncRunner(SyncRunner runner) { syncRunner() = std::move(runner); }
bool TMainBrowserForm::HasSyncRunner() { return static_cast<bool>(syncRunner()); }

// Each view enables a fixed set of buttons, and any field not set here keeps BrowserToolButtons'
// default. Remove and Analyse are set only by ContentsDrawTreeChange, from the selected row.
// Example: GroupView gives EditGroup, AddPerson and Compare.
BrowserToolButtons TMainBrowserForm::ToolButtonsForView(int view)
{
    BrowserToolButtons b;
    switch (view) {
    case DatabaseView:
        b.AddGroup = true;
        break;
    case GroupView:
        b.EditGroup = b.AddPerson = b.Compare = true;
        break;
    case PersonView:
        b.EditPerson = b.Compare = true;
        break;
    case ContainerView:
        b.Compare = true;
        break;
    default:
        break;
    }
    return b;
}

// ---------------------------------------------------------------- construction

TMainBrowserForm::TMainBrowserForm(TMainForm *mainForm, KadReferenceTables::Shared classes, QWidget *parent)
    : QWidget(parent), mainForm_(mainForm), classes_(std::move(classes)),
      commands_(std::make_unique<KadCommands>(dm())), container_(commands_->Container.Container())
{
    setObjectName(QStringLiteral("MainBrowserForm"));
    // A removed test leaves the person's (or the container's) list as it is
    // now; a change of the container's entries shows in its view.
    connect(&commands_->Changes, &KadChanges::testsChanged, this, [this](int) { RebuildTestView(); });
    // Only a shown container view is rebuilt; any other view is left alone and reads the container
    // afresh when ShowContainerView next runs.
    connect(&commands_->Changes, &KadChanges::containerChanged, this, [this] {
        if (view_ == ContainerView)
            ShowContainerView();
    });

    auto *splitter = named(new QSplitter(Qt::Horizontal, this), "BrowserSplitter");
    auto *left = named(new QWidget, "LeftPanel");
    CreateLeftPanel(left);

    auto *right = named(new QWidget, "RightPanel");
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(CreateInfoPanel());

    // The model owns the rows that contentsView_ draws; every view fills it through Refill, which
    // resets it.
    model_ = new TContentsModel(this);
    contentsView_ = named(new QTreeView, "ContentsDrawTree");
    contentsView_->setModel(model_);
    // A rebuilt list starts at its top, not where the previous one was
    // scrolled to.
    connect(model_, &QAbstractItemModel::modelReset, contentsView_, &QTreeView::scrollToTop);
    contentsView_->setUniformRowHeights(true);
    contentsView_->setRootIsDecorated(false);
    contentsView_->setItemsExpandable(false); // headings cannot be collapsed
    contentsView_->setExpandsOnDoubleClick(false);
    contentsView_->setSelectionMode(QAbstractItemView::SingleSelection);
    contentsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    contentsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contentsView_->setAlternatingRowColors(true);
    contentsView_->setAllColumnsShowFocus(true);
    // The list is only a drag source; drops land on the tree, which accepts a contents row only on
    // the test container node.
    contentsView_->setDragEnabled(true);
    contentsView_->setDragDropMode(QAbstractItemView::DragOnly);
    contentsView_->setDefaultDropAction(Qt::CopyAction);
    contentsView_->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *header = contentsView_->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // A stretched last column would draw its sort arrow far from its
    // caption; the space after the last column stays empty instead.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Start widths in character widths rather than pixels.
    const int ch = fontMetrics().averageCharWidth();
    // Example: with an average character width of 7 pixels, the four columns start at 224, 168,
    // 126 and 168 pixels.
    header->resizeSection(0, ch * 32);
    header->resizeSection(1, ch * 24);
    header->resizeSection(2, ch * 18);
    header->resizeSection(3, ch * 24);
    rightLayout->addWidget(contentsView_, 1);

    connect(header, &QHeaderView::sectionClicked, this, &TMainBrowserForm::ContentsDrawTreeHeaderClick);
    connect(contentsView_, &QTreeView::doubleClicked, this, &TMainBrowserForm::ContentsDrawTreeDblClick);
    // A change of the current row recomputes the tool buttons from that row's kind, including
    // Remove and Analyse.
    connect(contentsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TMainBrowserForm::ContentsDrawTreeChange);
    // The status bar's IDs follow the selected row, also when it is cleared.
    connect(contentsView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (mainForm_)
            mainForm_->UpdateSelectionIds();
    });
    // The row under the cursor picks the menu; a click where there is no row gets a null menu from
    // ContentsDrawTreeGetPopupMenu, and nothing opens.
    connect(contentsView_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *menu = ContentsDrawTreeGetPopupMenu(contentsView_->indexAt(pos)))
            menu->popup(contentsView_->viewport()->mapToGlobal(pos));
    });

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The tree panel starts at 36 character widths and the list at 120; with stretch factors 0 and
    // 1, widening the window grows only the right side.
    splitter->setSizes({ch * 36, ch * 120});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    CreateMenus();
    // This runs after contentsView_ exists, because it adds its Enter action to the list and
    // connects the tree's context menu.
    CreateKeyboardCommands();

    // Building the tree selects its root, which shows the database view.
    Rebuild(-1, -1);
}

TMainBrowserForm::~TMainBrowserForm()
{
    // The child widgets are deleted after this body; they must not call back
    // into the half-destroyed browser.
    tree_->Detach();
    // Each disconnect by receiver drops every connection from that sender to this browser,
    // including the lambdas that used this as their context.
    commands_->Changes.disconnect(this);
    contentsView_->selectionModel()->disconnect(this);
    contentsView_->disconnect(this);
    contentsView_->header()->disconnect(this);
}

// ---------------------------------------------------------------- state

CKadGroup *TMainBrowserForm::ShownGroup() const
{
    // The ID is looked up again on every call, so the result follows the data manager's current
    // records; a negative ID gives null without a lookup.
    return shownGroupId_ < 0 ? nullptr : dm().FindGroupById(shownGroupId_);
}

CKadPerson *TMainBrowserForm::ShownPerson() const
{
    return shownPersonId_ < 0 ? nullptr : dm().FindPersonById(shownPersonId_);
}

void TMainBrowserForm::SetToolButtons(const BrowserToolButtons &b)
{
    // Without a main window there are no tool-button actions to set.
    if (!mainForm_)
        return;
    const struct {
        const char *name;
        bool on;
    } states[] = {
        {"AddGroupToolButtonAction", b.AddGroup},     {"EditGroupToolButtonAction", b.EditGroup},
        {"AddPersonToolButtonAction", b.AddPerson},   {"EditPersonToolButtonAction", b.EditPerson},
        {"RemoveToolButtonAction", b.Remove},         {"AnalyseToolButtonAction", b.Analyse},
        {"CompareToolButtonAction", b.Compare},
    };
    // A name the main window has no action for is passed over.
    for (const auto &s : states)
        if (QAction *a = mainForm_->action(QString::fromLatin1(s.name)))
            a->setEnabled(s.on);
}

void TMainBrowserForm::ShowPanel(QWidget *panel, const QString &typeText, int pointSize)
{
    panels_->setCurrentWidget(panel);
    TypeLabel->setText(typeText);
    QFont f = TypeLabel->font();
    f.setBold(true);
    f.setPointSize(pointSize);
    TypeLabel->setFont(f);
    // The icon is three text lines tall; for example, a 16-pixel line height gives a 48 by 48
    // pixmap. The image follows view_, so every caller sets view_ first.
    const int px = fontMetrics().height() * 3;
    KadIcons::Id image = KadIcons::Id::Database;
    switch (view_) {
    case GroupView:
        image = KadIcons::Id::Group;
        break;
    case PersonView:
        image = KadIcons::Id::Person;
        break;
    case ContainerView:
        image = KadIcons::Id::Container;
        break;
    default:
        break;
    }
    DatabaseImage->setPixmap(KadIcons::icon(image).pixmap(px, px));
}

void TMainBrowserForm::ShowViewError(const std::exception &e) { Notify::show(e.what(), Notify::Icon::Error); }

// ---------------------------------------------------------------- views

namespace {

// The test counts of the whole database (group null) or of one group, by kind
// and in all.
void ShowTestCounts(CKadBDataManager &d, const CKadGroup *group, QLabel *astrandLabel, QLabel *whoLabel,
                    QLabel *ymcaLabel, QLabel *totalLabel)
{
    const int astrand = d.CountAstrandTests(group);
    const int who = d.CountWHOTests(group);
    const int ymca = d.CountYMCATests(group);
    astrandLabel->setText(QString::number(astrand));
    whoLabel->setText(QString::number(who));
    ymcaLabel->setText(QString::number(ymca));
    // The total is the sum of the three kinds, not a separate count.
    totalLabel->setText(QString::number(astrand + who + ymca));
}

} // namespace

void TMainBrowserForm::ShowDatabaseView()
{
    // view_ and the buttons are set before the try, so a failure while filling still leaves the
    // database view marked as shown; only a message reports it.
    view_ = DatabaseView;
    SetToolButtons(ToolButtonsForView(view_));
    shownGroupId_ = shownPersonId_ = -1;
    try {
        auto &d = dm();
        GroupCountLabel->setText(QString::number(d.GetGroups().size()));
        ShowTestCounts(d, nullptr, AstrandTestsLabel, WHOTestsLabel, YMCATestsLabel, TestCountLabel);
        PersonCountLabel->setText(QString::number(d.PersonCount()));
        ShowPanel(DatabasePanel, QStringLiteral("Database"), 12);
        // The database and group views keep the current sort column and direction, while the
        // person and container views reset it through ApplyInitialSort.
        model_->Refill([this, &d](CKadContentsList &list) {
            list.FillDatabaseView(d);
            ApplyCurrentSort(list);
        });
        ShowSortOrder();
    } catch (const std::exception &e) {
        ShowViewError(e);
    }
}

void TMainBrowserForm::ShowGroupView(CKadGroup *group)
{
    // A null group changes nothing; the previous view, its IDs and its buttons stay.
    if (!group)
        return;
    view_ = GroupView;
    SetToolButtons(ToolButtonsForView(view_));
    shownGroupId_ = group->GetID();
    shownPersonId_ = -1;
    try {
        auto &d = dm();
        GPersonsCountLabel->setText(QString::number(group->GetPersonCount()));
        ShowTestCounts(d, group, GAstrandTestsLabel, GWHOTestsLabel, GYMCATestsLabel, GTestsCountLabel);
        const QString name = KadText::toDisplay(group->GetName());
        ShowPanel(GroupPanel, name, BrowserText::TypeLabelPointSize(static_cast<int>(name.size())));
        model_->Refill([this, group](CKadContentsList &list) {
            list.FillGroupView(*group);
            ApplyCurrentSort(list);
        });
        ShowSortOrder();
    } catch (const std::exception &e) {
        ShowViewError(e);
    }
}

void TMainBrowserForm::ShowPersonView(CKadPerson *person)
{
    if (!person)
        return;
    view_ = PersonView;
    SetToolButtons(ToolButtonsForView(view_));
    shownPersonId_ = person->GetID();
    // A person without a group leaves shownGroupId_ at -1.
    shownGroupId_ = person->GetGroup() ? person->GetGroup()->GetID() : -1;
    try {
        const QString name = BrowserText::PersonName(*person);
        ShowPanel(PersonPanel, name, BrowserText::TypeLabelPointSize(static_cast<int>(name.size())));
        // The filter is read once, before Refill, and the lambda captures its value.
        const int filter = FilterItem();
        // Here Refill passes on the lambda's return value: the counts per kind, which become the
        // texts of the filter radios.
        const ContentsCounts counts = model_->Refill([this, person, filter](CKadContentsList &list) {
            const ContentsCounts c = list.FillPersonView(dm(), *person, filter);
            ApplyInitialSort(list);
            return c;
        });
        SetFilterTexts(counts);
        ShowSortOrder();
    } catch (const std::exception &e) {
        ShowViewError(e);
    }
}

void TMainBrowserForm::ShowContainerView()
{
    view_ = ContainerView;
    SetToolButtons(ToolButtonsForView(view_));
    shownGroupId_ = shownPersonId_ = -1;
    try {
        ShowPanel(PersonPanel, QStringLiteral("Test Container"), 12);
        const int filter = FilterItem();
        const ContentsCounts counts = model_->Refill([this, filter](CKadContentsList &list) {
            // The container's entries are filled by the same filter and counts as a person's
            // tests.
            const ContentsCounts c = list.FillContainerView(dm(), container_, filter);
            ApplyInitialSort(list);
            return c;
        });
        SetFilterTexts(counts);
        ShowSortOrder();
    } catch (const std::exception &e) {
        ShowViewError(e);
    }
}

void TMainBrowserForm::SetFilterTexts(const ContentsCounts &counts)
{
    // Radio 0 carries the total of all kinds, and radio k+1 carries kind All[k], so the radio
    // order follows KadAppKinds::All.
    filterRadios_[0]->setText(BrowserText::FilterText(0, counts.Total()));
    for (std::size_t k = 0; k < KadAppKinds::All.size(); ++k)
        filterRadios_[k + 1]->setText(
            BrowserText::FilterText(static_cast<int>(k + 1), counts.OfKind(KadAppKinds::All[k].Kind)));
}

void TMainBrowserForm::ExpandHeadings()
{
    // Headings cannot be opened or closed by the user, and each refill resets the model, so every
    // heading is opened again here after each fill or sort.
    for (const auto &row : model_->List().Rows())
        if (IsHeadingRow(row->Kind))
            contentsView_->setExpanded(model_->IndexOf(row.get()), true);
}

void TMainBrowserForm::ApplyInitialSort(CKadContentsList &list)
{
    // As a click on column 0 after the direction was put to ascending: newest
    // first when column 0 was the sort column already.
    sort_.SortDescending = false;
    sort_.HeaderClick(0, false);
    list.Sort(sort_.SortColumn, sort_.SortDescending);
}

void TMainBrowserForm::ApplyCurrentSort(CKadContentsList &list) const
{
    list.Sort(sort_.SortColumn, sort_.SortDescending);
}

void TMainBrowserForm::ShowSortOrder()
{
    contentsView_->header()->setSortIndicator(sort_.SortColumn,
                                              sort_.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    ExpandHeadings();
}

int TMainBrowserForm::FilterItem() const
{
    // checkedId is -1 while no radio is checked; that is treated as item 0, all tests.
    const int id = filterButtons_->checkedId();
    return id < 0 ? 0 : id;
}

QString TMainBrowserForm::FilterItemText(int item) const
{
    // Only items 0 to 3 have radios; any other number gives an empty text.
    return item >= 0 && item < 4 ? filterRadios_[item]->text() : QString();
}

void TMainBrowserForm::SetFilterItem(int item)
{
    if (item < 0 || item > 3)
        return;
    // The view is rebuilt right away with the new filter, just as a click on the radio does.
    filterRadios_[item]->setChecked(true);
    TestRadioGroupClick();
}

void TMainBrowserForm::TestRadioGroupClick() { RebuildTestView(); }

// ---------------------------------------------------------------- list events

void TMainBrowserForm::ContentsDrawTreeHeaderClick(int column)
{
    // Passes true in the database and group views and false in the test views, as ApplyInitialSort
    // does. The model is then sorted in place without a refill.
    sort_.HeaderClick(column, view_ == DatabaseView || view_ == GroupView);
    model_->Sort(sort_.SortColumn, sort_.SortDescending);
    ShowSortOrder();
}

const ContentsRow *TMainBrowserForm::SelectedRow() const
{
    const QModelIndexList rows = contentsView_->selectionModel()->selectedRows();
    // With single selection at most one row is selected; none gives null.
    return rows.isEmpty() ? nullptr : model_->RowAt(rows.first());
}

void TMainBrowserForm::SelectRow(const ContentsRow *row)
{
    const QModelIndex index = model_->IndexOf(row);
    // ClearAndSelect with Rows replaces any selection by the whole row and makes it current, which
    // also runs ContentsDrawTreeChange.
    contentsView_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TMainBrowserForm::SelectTest(TestKind kind, int testId)
{
    // The search runs over the flattened list, so tests under headings are found as well; a row
    // matches by its row kind and ID.
    const auto find = [this, kind, testId]() -> const ContentsRow * {
        for (const ContentsRow *r : model_->List().Flattened())
            if (r->Kind == KadAppKinds::Of(kind).Row && r->ID == testId)
                return r;
        return nullptr;
    };
    const ContentsRow *row = find();
    // When the active filter hides the test, the filter is reset to all tests and the search
    // repeated; the filter stays reset even if the test is still not found.
    if (!row && FilterItem() != 0) {
        SetFilterItem(0);
        row = find();
    }
    if (!row)
        return false;
    SelectRow(row);
    contentsView_->scrollTo(model_->IndexOf(row));
    return true;
}

void TMainBrowserForm::ContentsDrawTreeChange()
{
    if (mainForm_)
        mainForm_->UpdateSelectionIds();
    // A cleared selection falls back to the current index, so the buttons still follow the focused
    // row; with neither, the buttons keep their state.
    const ContentsRow *row = SelectedRow();
    if (!row) {
        row = model_->RowAt(contentsView_->currentIndex());
        if (!row)
            return;
    }
    BrowserToolButtons b = ToolButtonsForView(view_);
    // Removing from the container view would remove nothing.
    b.Remove = !IsHeadingRow(row->Kind) && view_ != ContainerView;
    // Analyse is on only for test rows; headings, groups and persons have no analysis.
    b.Analyse = IsTestRow(row->Kind);
    SetToolButtons(b);
}

void TMainBrowserForm::ContentsDrawTreeDblClick(const QModelIndex &index)
{
    const ContentsRow *row = model_->RowAt(index);
    if (!row)
        return;
    const int rowKind = row->Kind;
    const int id = row->ID;
    // Group and person rows select that child of the selected tree node, and the tree's selection
    // change shows its view; test rows open their analysis.
    if (rowKind == RowGroup)
        tree_->SelectGroupChild(id);
    else if (rowKind == RowPerson)
        tree_->SelectPersonChild(id);
    else if (IsTestRow(rowKind)) {
        SelectRow(row);
        AnalyzeSelected();
    }
    // The list's selection is cleared afterwards, and selectionChanged then updates the status
    // bar's IDs.
    contentsView_->clearSelection();
}

QMenu *TMainBrowserForm::ContentsDrawTreeGetPopupMenu(const QModelIndex &index)
{
    const ContentsRow *row = model_->RowAt(index);
    if (!row)
        return nullptr;
    // The row is selected, and its kind and ID are kept in popupKind_ and popupId_, because the
    // menu's actions run later and read these fields rather than the selection.
    SelectRow(row);
    popupKind_ = row->Kind;
    popupId_ = row->ID;
    const bool test = IsTestRow(row->Kind);
    if (row->Kind == RowGroup) {
        // A group row enables the group actions of the database menu; TreePopupMenu disables them
        // for the root node.
        for (const char *name : {"RemoveGroup2Item", "AddGroupTestsItem"})
            DatabasePopupMenu->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(true);
        return DatabasePopupMenu;
    }
    if (row->Kind == RowPerson)
        return GroupPopupMenu;
    if (view_ == ContainerView) {
        // In the container view the test actions are on only for test rows, and Remove All only
        // while the container holds entries.
        for (const char *name : {"AnalyzeTestItem2", "RemoveTestItem2", "RemoveFromContainerItem"})
            ContainerPopupMenu->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(test);
        ContainerPopupMenu->findChild<QAction *>(QStringLiteral("RemoveAllFromContainerItem"))
            ->setEnabled(!container_.Empty());
        return ContainerPopupMenu;
    }
    // Any other row in a person view gets the person menu, with its test actions on only for test
    // rows.
    for (const char *name : {"AnalyzeTestItem", "RemoveTestItem", "AddTestToContainerItem"})
        PersonPopupMenu->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(test);
    return PersonPopupMenu;
}

QMenu *TMainBrowserForm::TreePopupMenu(QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    // As on the list's rows: the menu acts on the node it was opened for,
    // which becomes the selection.
    tree_->setCurrentItem(node);
    // popupId_ takes the node's ID for every node kind; popupKind_ is set below from the node's
    // place in the tree.
    popupId_ = KADDBTreeView::NodeId(node);
    const int level = KADDBTreeView::NodeLevel(node);
    const bool root = node == tree_->RootNode();
    if (node == tree_->ContainerNode()) {
        // popupKind_ -1 makes RemoveGroup2ButtonClick, RemovePerson2ButtonClick and
        // AddRowTestsToContainer ignore the menu's actions for this node.
        popupKind_ = -1;
        for (const char *name : {"RemoveTestItem2", "RemoveFromContainerItem"})
            ContainerPopupMenu->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(false);
        ContainerPopupMenu->findChild<QAction *>(QStringLiteral("RemoveAllFromContainerItem"))
            ->setEnabled(!container_.Empty());
        return ContainerPopupMenu;
    }
    // The container node was handled above, so a node at level 1 here is a group, and anything
    // deeper is a person.
    if (root || level == 1) {
        popupKind_ = root ? -1 : RowGroup;
        for (const char *name : {"RemoveGroup2Item", "AddGroupTestsItem"})
            DatabasePopupMenu->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(!root);
        return DatabasePopupMenu;
    }
    popupKind_ = RowPerson;
    return GroupPopupMenu;
}

void TMainBrowserForm::CreateKeyboardCommands()
{
    // Delete is the main window's Remove command (its shortcut), so the key
    // and the tool button act on the same selected row, or neither does.

    // Enter on a row does what a double click does: a test row opens its
    // analysis.
    auto *openRow = named(new QAction(QStringLiteral("Open"), contentsView_), "OpenRowAction");
    // Both Return and the keypad Enter open the row, but only while the list has focus
    // (WidgetShortcut).
    openRow->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    openRow->setShortcutContext(Qt::WidgetShortcut);
    contentsView_->addAction(openRow);
    // Goes through the double-click path, so Enter on a group or person row selects it in the tree
    // too.
    connect(openRow, &QAction::triggered, this, [this] {
        if (const ContentsRow *row = SelectedRow())
            ContentsDrawTreeDblClick(model_->IndexOf(row));
    });

    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *menu = TreePopupMenu(tree_->itemAt(pos)))
            menu->popup(tree_->viewport()->mapToGlobal(pos));
    });
}

// ---------------------------------------------------------------- row commands

void TMainBrowserForm::AnalyzeSelected()
{
    const ContentsRow *row = SelectedRow();
    // A row kind with no test kind gives nullopt, and nothing is opened.
    const std::optional<TestKind> kind = row ? KadAppKinds::OfRow(row->Kind) : std::nullopt;
    if (!kind)
        return;
    // The window belongs to the main window and registers its actions there.
    if (mainForm_)
        mainForm_->AnalyzeTest(*kind, row->ID);
    else
        OpenAnalysisWindow(*kind, row->ID, this, classes_);
}

void TMainBrowserForm::RebuildTestView()
{
    // Only the container and person views list tests; in the other views SelectedPerson gives null
    // and nothing is rebuilt.
    if (view_ == ContainerView)
        ShowContainerView();
    else if (CKadPerson *p = tree_->SelectedPerson())
        ShowPersonView(p);
}

void TMainBrowserForm::DeleteSelectedTest()
{
    const ContentsRow *row = SelectedRow();
    const std::optional<TestKind> kind = row ? KadAppKinds::OfRow(row->Kind) : std::nullopt;
    if (!kind)
        return;
    // The row goes with the rebuild the question may let in: the test is
    // found again by ID and proven by the Created it was shown with.
    const KadRecordKey shown{row->ID, row->Created};
    // The question runs before the removal; a No leaves the test and the list untouched.
    if (!Notify::askYesNo("Remove test?", Notify::Icon::Question))
        return;
    // A removal is announced (testsChanged) and the list follows it; a
    // refused one leaves the list to be shown as it is now.
    const KadCommandResult done = commands_->Tests.RemoveTest(*kind, shown);
    // Problems are shown whether or not the removal was done.
    Notify::show(done.Problems);
    if (!done.Done)
        RebuildTestView();
}

// In the database and group views the row's record is removed through the tree, after its child
// node is selected so the tree's question and removal act on it. The container view removes
// nothing, and a person view removes the selected test.
void TMainBrowserForm::RemoveSelected()
{
    const ContentsRow *row = SelectedRow();
    if (!row)
        return;
    switch (view_) {
    case DatabaseView:
        if (row->Kind == RowGroup) {
            tree_->SelectGroupChild(row->ID);
            tree_->RemoveSelectedGroup();
        }
        break;
    case GroupView:
        if (row->Kind == RowPerson) {
            tree_->SelectPersonChild(row->ID);
            tree_->RemoveSelectedPerson();
        }
        break;
    case PersonView:
        DeleteSelectedTest();
        break;
    default:
        break;
    }
}

void TMainBrowserForm::RemoveGroup2ButtonClick()
{
    // Acts on the row or node the menu was opened for, as kept by ContentsDrawTreeGetPopupMenu or
    // TreePopupMenu, and only when that is a group.
    if (popupKind_ != RowGroup)
        return;
    tree_->SelectGroupChild(popupId_);
    tree_->RemoveSelectedGroup();
}

void TMainBrowserForm::AddPersonItemClick()
{
    // A new person of the shown group (the tree has that group selected).
    tree_->EditPerson(true);
}

void TMainBrowserForm::RemovePerson2ButtonClick()
{
    if (popupKind_ != RowPerson)
        return;
    tree_->SelectPersonChild(popupId_);
    tree_->RemoveSelectedPerson();
}

void TMainBrowserForm::AddRowTestsToContainer()
{
    // Adds by ID through the commands, whose containerChanged signal refreshes a shown container
    // view.
    if (popupKind_ == RowGroup)
        commands_->Container.AddTestsOfGroup(popupId_);
    else if (popupKind_ == RowPerson)
        commands_->Container.AddTestsOfPerson(popupId_);
}

void TMainBrowserForm::AddTestToContainer()
{
    // The menu's row kind must map to a test kind, otherwise nothing is added.
    const std::optional<TestKind> kind = KadAppKinds::OfRow(popupKind_);
    if (!kind)
        return;
    commands_->Container.AddTest(*kind, popupId_);
}

void TMainBrowserForm::AddAllTestsToContainer() { tree_->AddTestsToContainer(tree_->SelectedPerson()); }

void TMainBrowserForm::RemoveTestFromContainer()
{
    const std::optional<TestKind> kind = KadAppKinds::OfRow(popupKind_);
    if (!kind)
        return;
    // Announced: the container's view shows what is left.
    commands_->Container.RemoveTest(*kind, popupId_);
}

void TMainBrowserForm::RemoveAllTestsFromContainer() { commands_->Container.Clear(); }

// ---------------------------------------------------------------- database commands

void TMainBrowserForm::NoteSelection(int &groupId, int &personId) const
{
    // Both start at -1, meaning keep nothing; without a main window they stay so, and the rebuild
    // leaves the root selected.
    groupId = personId = -1;
    if (mainForm_)
        mainForm_->SelectionToKeep(groupId, personId);
}

void TMainBrowserForm::Rebuild(int groupId, int personId)
{
    // The path field is refreshed on every rebuild, so after a change of database it shows the one
    // now in use.
    DatabaseEdit->setText(QString::fromStdString(Settings::Instance().GetDatabasePath()));
    tree_->Build(groupId, personId);
}

void TMainBrowserForm::DataReloaded(int groupId, int personId)
{
    // The view is noted before Rebuild, because building the tree selects a node and so changes
    // view_.
    const bool inContainer = view_ == ContainerView;
    // The container is pruned against the reloaded data before the views are rebuilt from it.
    container_.Prune(dm());
    Rebuild(groupId, personId);
    // A reload caused by the other program should not take the user out of
    // the container.
    if (inContainer && groupId < 0 && personId < 0)
        tree_->SelectContainer();
}

bool TMainBrowserForm::ChangeDatabase()
{
    if (!mainForm_)
        return false;
    Settings &settings = Settings::Instance();
    const QString current = QString::fromStdString(settings.GetDatabasePath());
    // The dialog opens in the folder of the current database.
    const QString file = FileDialogs::getOpenFileName(this, QStringLiteral("Load database"),
                                                      AppPaths::directoryOf(current),
                                                      QStringLiteral("SQLite-database files (*.s3db)"));
    // A cancelled dialog returns false with nothing changed.
    if (file.isEmpty())
        return false;
    // The container is emptied before the open, so it stays empty even when the open fails.
    container_.Clear();
    WaitCursor wait;
    int groupId = -1, personId = -1;
    // The selection is noted while the old data is still loaded, and the rebuild after the open
    // looks those IDs up in the new database.
    NoteSelection(groupId, personId);
    KadDatabaseOwner &owner = mainForm_->DatabaseOwner();
    if (!owner.Open(file.toStdString())) {
        // The wait cursor is restored before the message box so the user gets a normal pointer.
        wait.restore();
        // The working database was not touched and stays open.
        Notify::show("Unable to open the database" + std::string(": ") + file.toStdString()
                         + "\n\nThe database " + current.toStdString() + " stays open.",
                     Notify::Icon::Error);
        // A shown container view is redrawn to show the container just emptied.
        if (view_ == ContainerView)
            ShowContainerView();
        return false;
    }
    try {
        // The stored path is the one the opened database reports.
        settings.SetDatabasePath(owner.Database()->GetPath());
        Rebuild(groupId, personId);
        settings.Save();
    } catch (const std::exception &e) {
        wait.restore();
        Notify::show(std::string(e.what())
                         + "\n\nMake sure you have file read/write permissions to the database and to the program "
                           "directories.\n\nApplication will now terminate.",
                     Notify::Icon::Error);
        // The exception is rethrown after the message, so a caller further up ends the program as
        // the message says.
        throw;
    }
    return true;
}

void TMainBrowserForm::RefreshDatabase()
{
    // The container is emptied on every refresh, before the reload.
    container_.Clear();
    int groupId = -1, personId = -1;
    NoteSelection(groupId, personId);
    // Without a main window the data manager is given its own current database again.
    if (mainForm_)
        mainForm_->DatabaseOwner().Reload();
    else
        dm().SetDatabase(dm().GetDatabase());
    Rebuild(groupId, personId);
}

void TMainBrowserForm::Synchronize()
{
    if (!mainForm_ || !HasSyncRunner())
        return;
    // pause lives until the method returns, so it covers both the runner and the rebuild.
    ScopedReloadPause pause(mainForm_->DatabaseOwner());
    // The window has read the model again from the file; only the container
    // and the views are left to follow it.
    if (syncRunner()(*this)) {
        int groupId = -1, personId = -1;
        NoteSelection(groupId, personId);
        container_.Prune(dm());
        Rebuild(groupId, personId);
    }
}

void TMainBrowserForm::ImportParadox()
{
    // The import reloads the model itself and rebuilds the views through
    // the main window's RefreshAfterChange, with the selection kept by key.
    if (mainForm_ && mainForm_->HasImportRunner())
        mainForm_->RunImport();
}

void TMainBrowserForm::closeEvent(QCloseEvent *event)
{
    // The container is emptied whenever the browser window is closed.
    container_.Clear();
    QWidget::closeEvent(event);
}
