/*
 * Shows the database as a tree: a "Database" root whose children are the groups, each with its
 * persons under it, and a second top-level "Test Container" node. Build throws every node away and
 * makes them again from the data manager's model, keeping the opened groups and one chosen node;
 * each change signal of the commands leads to such a rebuild through ShowChanged. A change of the
 * current node is passed, by the node's level, to the browser and the main form. Edits, removals,
 * moves and drops go to the commands with record keys taken before any dialog or question, because
 * the model may be read again while those are open.
 */
#include "Kaddbtree.h"

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Editfindgrouppersonctrls.h"
#include "KadIcons.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "KadCommands.h"
#include "KadRecordKey.h"
#include "KadProblem.h"
#include "Kaddragdata.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Notify.h"
#include "WidgetHelpers.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

#include <vector>

using KadWidgets::WaitCursor;

namespace {

// The question before a person is removed; it says how many tests go with
// the person.
std::string RemovePersonQuestion(const std::string &name, int tests)
{
    std::string text = "Remove person '" + name + "' from the database?";
    // With no tests the question stands alone; one test adds the singular sentence, and 3 tests
    // add "The person's 3 tests are removed with the person."
    if (tests == 1)
        text += "\n\nThe person's test is removed with the person.";
    else if (tests > 1)
        text += "\n\nThe person's " + std::to_string(tests) + " tests are removed with the person.";
    return text;
}

int TestCountOf(const CKadPerson &person)
{
    // Sums, over every test kind, the tests the data manager lists for this person; the number
    // only goes into the removal question.
    int n = 0;
    for (const KadTestKind &kind : KadTestKinds::All)
        n += static_cast<int>(CKadBDataManager::Instance().TestsOfKind(kind.Kind, &person).size());
    return n;
}

} // namespace

namespace {

// Each node keeps two values in column 0: its image number, which both picks its icon and tells
// what kind of node it is, and the record ID; NodeImage and NodeId read them back.
constexpr int ImageRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;

CKadBDataManager &dm() { return CKadBDataManager::Instance(); }

std::string utf8(const QString &s) { return s.toStdString(); }

// Nodes sort alphabetically without regard to case.
class KadTreeNode final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // Names that differ only in case fall back to the case-sensitive order, so the order stays
        // total: "Anna" and "anna" compare equal without case, then 'A' (0x41) before 'a' (0x61)
        // puts "Anna" first.
        const int r = QString::compare(text(0), other.text(0), Qt::CaseInsensitive);
        return r != 0 ? r < 0 : text(0) < other.text(0);
    }
};

} // namespace

KADDBTreeView::KADDBTreeView(QWidget *owner, TMainBrowserForm *browser, TMainForm *mainForm, KadCommands *commands)
    : QTreeWidget(owner), browser_(browser), mainForm_(mainForm), commands_(commands)
{
    setObjectName(QStringLiteral("DBTreeView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops land on an item rather than between items, which matches CanDrop and dropEvent judging
    // the item under the pointer.
    setDragDropOverwriteMode(true);
    // Copy, never Move: a move would let the view take the dragged node out
    // itself; the drop handling moves nodes where it decides to.
    setDefaultDropAction(Qt::CopyAction);
    // This is an application-wide setting, so it changes the drag distance of every widget, not
    // only of this tree.
    QApplication::setStartDragDistance(10);

    // Drawn once: every node shares them.
    const KadIcons::Id ids[] = {KadIcons::Id::Select, KadIcons::Id::Database, KadIcons::Id::Group,
                                KadIcons::Id::Person, KadIcons::Id::Container};
    // The order of ids fixes which image number gets which icon: NewNode indexes images_ by the
    // node's image number, so ids must stay in the order of those numbers.
    for (int i = 0; i < 5; ++i)
        images_[i] = KadIcons::icon(ids[i]);

    // Blocked while Build runs, so the handler is not called for the nodes that are cleared and
    // made again; Build calls it once itself at the end.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { OnSelectionChanged(current); });
    ListenToCommands();
}

void KADDBTreeView::ListenToCommands()
{
    if (!commands_)
        return;
    const KadChanges *changes = &commands_->Changes;
    // Each signal rebuilds the tree: a changed group stays selected, a removed group leaves the
    // root selected, a changed person is selected with its group opened, a moved person is
    // selected in its new group, which is opened, and a removed person leaves its former group
    // selected.
    connect(changes, &KadChanges::groupChanged, this, [this](int groupId) { ShowChanged(groupId, -1, -1); });
    connect(changes, &KadChanges::groupRemoved, this, [this](int) { ShowChanged(-1, -1, -1); });
    connect(changes, &KadChanges::personChanged, this, [this](int personId) {
        const CKadPerson *p = dm().FindPersonById(personId);
        ShowChanged(-1, personId, p && p->GetGroup() ? p->GetGroup()->GetID() : -1);
    });
    connect(changes, &KadChanges::personMoved, this,
            [this](int personId, int, int toGroupId) { ShowChanged(-1, personId, toGroupId); });
    connect(changes, &KadChanges::personRemoved, this,
            [this](int, int groupId) { ShowChanged(groupId, -1, -1); });
}

void KADDBTreeView::ShowChanged(int groupId, int personId, int openGroupId)
{
    // An ID of -1 means none; FindGroupNode(-1) finds no group, so nothing is opened and Build
    // remembers no node.
    if (!commands_)
        return;
    // Opened before the build, so that the build keeps it open.
    if (QTreeWidgetItem *g = FindGroupNode(openGroupId)) {
        // Without the blocker, expanding the node would emit the tree's signals for a node the
        // rebuild is about to delete.
        const QSignalBlocker block(this);
        g->setExpanded(true);
    }
    Build(groupId, personId);
}

int KADDBTreeView::NodeImage(const QTreeWidgetItem *node) { return node ? node->data(0, ImageRole).toInt() : -1; }
int KADDBTreeView::NodeId(const QTreeWidgetItem *node) { return node ? node->data(0, IdRole).toInt() : -1; }

// Counts the ancestors: the root and the container are at 0, groups at 1 and persons at 2; a null
// node also gives 0.
int KADDBTreeView::NodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QTreeWidgetItem *KADDBTreeView::NewNode(const QString &text, int image, int id)
{
    auto *node = new KadTreeNode;
    node->setText(0, KadText::forView(text));
    // An image number outside 0..4 still gets stored, only without an icon.
    if (image >= 0 && image < 5)
        node->setIcon(0, images_[image]);
    node->setData(0, ImageRole, image);
    node->setData(0, IdRole, id);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only persons can be dragged, and they never take children; groups and the container accept
    // drops; the root accepts neither.
    if (image == personImage_)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    if (image == groupImage_ || image == ImgContainer)
        flags |= Qt::ItemIsDropEnabled;
    node->setFlags(flags);
    return node;
}

void KADDBTreeView::Build(int groupId, int personId)
{
    WaitCursor wait;
    QTreeWidgetItem *remembered = nullptr;
    // The groups the user had opened stay open after the rebuild.
    const QList<int> open = ExpandedGroupIds();
    const QSet<int> expanded(open.begin(), open.end());
    {
        // The selection handler runs once at the end, for the node that ends
        // up selected.
        const QSignalBlocker block(this);
        clear();
        root_ = NewNode(QStringLiteral("Database"), rootImage_, -1);
        addTopLevelItem(root_);

        QList<QTreeWidgetItem *> groups;
        QList<QTreeWidgetItem *> expandedNodes;
        for (CKadGroup &g : dm().GetGroups()) {
            QTreeWidgetItem *gnode = NewNode(KadText::toDisplay(g.GetName()), groupImage_, g.GetID());
            // remembered keeps the last matching node visited, so a person found inside a group's
            // loop replaces that group's own match.
            if (g.GetID() == groupId)
                remembered = gnode;
            QList<QTreeWidgetItem *> persons;
            persons.reserve(static_cast<qsizetype>(g.GetPersonCount()));
            for (CKadPerson &p : g.GetMembers()) {
                QTreeWidgetItem *pnode = NewNode(BrowserText::PersonName(p), personImage_, p.GetID());
                if (p.GetID() == personId)
                    remembered = pnode;
                persons.append(pnode);
            }
            // Children are added in one batch per group and the groups in one batch, not node by
            // node.
            gnode->addChildren(persons);
            groups.append(gnode);
            if (expanded.contains(g.GetID()))
                expandedNodes.append(gnode);
        }
        root_->addChildren(groups);

        container_node_ = NewNode(QStringLiteral("Test Container"), ImgContainer, -1);
        addTopLevelItem(container_node_);
        // Sorted once after all nodes are in, with KadTreeNode's case-insensitive order; sorting
        // stays off otherwise, so later inserts keep their place.
        SortTree();
        root_->setExpanded(true);
        for (QTreeWidgetItem *node : expandedNodes)
            node->setExpanded(true);
        // With nothing remembered, for example after a group is removed, the root is selected.
        setCurrentItem(remembered ? remembered : root_);
        // A find under way keeps filtering the new nodes.
        if (finding_) {
            // The old index pointed at nodes clear() deleted; it is made again and the typed text
            // is applied to the new nodes.
            BuildFindIndex();
            Find(findText_);
        }
    }
    // Outside the blocker; the handler for the selected node runs once here, whether or not it
    // changed.
    if (remembered)
        scrollToItem(remembered);
    OnSelectionChanged(currentItem());
}

void KADDBTreeView::SortTree() { sortItems(0, Qt::AscendingOrder); }

void KADDBTreeView::OnSelectionChanged(QTreeWidgetItem *current)
{
    // Either branch below does nothing when the model no longer holds the record the node names,
    // so browser and main form keep what they showed.
    if (!current)
        return;
    const int level = NodeLevel(current);
    if (level == 0) {
        if (browser_) {
            if (NodeImage(current) == ImgContainer)
                browser_->ShowContainerView();
            else
                browser_->ShowDatabaseView();
        }
        // The root and the container tell the main form that neither a group nor a person is
        // chosen.
        if (mainForm_)
            mainForm_->SelectionChanged(nullptr, nullptr);
    } else if (level == 1) {
        CKadGroup *group = dm().FindGroupById(NodeId(current));
        if (!group)
            return;
        if (browser_)
            browser_->ShowGroupView(group);
        if (mainForm_)
            mainForm_->SelectionChanged(group, nullptr);
    } else {
        CKadPerson *person = dm().FindPersonById(NodeId(current));
        if (!person)
            return;
        if (browser_)
            browser_->ShowPersonView(person);
        if (mainForm_)
            mainForm_->SelectionChanged(person->GetGroup(), person);
    }
}

void KADDBTreeView::Detach()
{
    // All of the tree's own signals stay blocked from here on, and with the three pointers cleared
    // ShowChanged, the edits and the drops return early.
    blockSignals(true);
    browser_ = nullptr;
    mainForm_ = nullptr;
    if (commands_)
        commands_->Changes.disconnect(this);
    commands_ = nullptr;
}

// Sends the current node to the browser and the main form again without changing the selection.
void KADDBTreeView::ReselectCurrent() { OnSelectionChanged(currentItem()); }

// ---------------------------------------------------------------- lookups

QTreeWidgetItem *KADDBTreeView::FindGroupNode(int groupId) const
{
    if (!root_)
        return nullptr;
    for (int i = 0; i < root_->childCount(); ++i)
        if (NodeId(root_->child(i)) == groupId)
            return root_->child(i);
    return nullptr;
}

QTreeWidgetItem *KADDBTreeView::FindPersonNode(int personId) const
{
    if (!root_)
        return nullptr;
    // The person's group node first; the whole tree only when the model and
    // the tree disagree.
    if (const CKadPerson *p = dm().FindPersonById(personId); p && p->GetGroup())
        if (QTreeWidgetItem *g = FindGroupNode(p->GetGroup()->GetID()))
            for (int i = 0; i < g->childCount(); ++i)
                if (NodeId(g->child(i)) == personId)
                    return g->child(i);
    for (int i = 0; i < root_->childCount(); ++i) {
        QTreeWidgetItem *g = root_->child(i);
        for (int j = 0; j < g->childCount(); ++j)
            if (NodeId(g->child(j)) == personId)
                return g->child(j);
    }
    return nullptr;
}

CKadPerson *KADDBTreeView::SelectedPerson() const
{
    const QTreeWidgetItem *node = currentItem();
    // Only a node at level 2 is a person; the root, the container and groups give null.
    return node && NodeLevel(node) == 2 ? dm().FindPersonById(NodeId(node)) : nullptr;
}

CKadGroup *KADDBTreeView::SelectedGroup() const
{
    const QTreeWidgetItem *node = currentItem();
    if (!node)
        return nullptr;
    switch (NodeLevel(node)) {
    case 1:
        return dm().FindGroupById(NodeId(node));
    case 2:
        // For a person node the model's group of the person is returned.
        if (const CKadPerson *p = dm().FindPersonById(NodeId(node)))
            return p->GetGroup();
        return nullptr;
    default:
        return nullptr;
    }
}

void KADDBTreeView::SelectGroupChild(int id)
{
    QTreeWidgetItem *node = currentItem();
    if (!node)
        return;
    // Only the direct children of the current node are searched, so a group is found from the root
    // and a person from its group; setting the current node then runs OnSelectionChanged through
    // the signal.
    for (int i = 0; i < node->childCount(); ++i) {
        if (NodeImage(node->child(i)) == groupImage_ && NodeId(node->child(i)) == id) {
            setCurrentItem(node->child(i));
            return;
        }
    }
}

void KADDBTreeView::SelectPersonChild(int id)
{
    QTreeWidgetItem *node = currentItem();
    if (!node)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (NodeImage(node->child(i)) == personImage_ && NodeId(node->child(i)) == id) {
            setCurrentItem(node->child(i));
            return;
        }
    }
}

void KADDBTreeView::SelectContainer()
{
    if (container_node_)
        setCurrentItem(container_node_);
}

void KADDBTreeView::SelectRoot()
{
    if (root_)
        setCurrentItem(root_);
}

void KADDBTreeView::SelectAndShow(QTreeWidgetItem *node)
{
    if (!node)
        return;
    setCurrentItem(node);
    scrollToItem(node);
}

QList<int> KADDBTreeView::ExpandedGroupIds() const
{
    QList<int> ids;
    // Only the groups under the root are looked at; with no root yet the list is empty.
    for (int i = 0; root_ && i < root_->childCount(); ++i)
        if (root_->child(i)->isExpanded())
            ids << NodeId(root_->child(i));
    return ids;
}

void KADDBTreeView::ExpandGroups(const QList<int> &groupIds)
{
    // IDs with no group node any more are skipped.
    for (int id : groupIds)
        if (QTreeWidgetItem *node = FindGroupNode(id))
            node->setExpanded(true);
}

void KADDBTreeView::AddTestsToContainer(const CKadPerson *person)
{
    // Without commands or a person nothing is added.
    if (commands_ && person)
        commands_->Container.AddTestsOfPerson(person->GetID());
}

// ---------------------------------------------------------------- editing

bool KADDBTreeView::EditGroup(bool add)
{
    if (!commands_)
        return false;
    if (add) {
        // The new group is edited as a blank record; the dialog object is gone before the command
        // runs.
        CKadGroup g;
        {
            CKadEditGroupCtrl ctrl;
            if (!ctrl.Edit(g))
                return false;
        }
        const KadCommandResult done = commands_->GroupsPersons.AddGroup(g);
        // Problems are shown whether or not the command was done.
        Notify::show(done.Problems);
        return done.Done;
    }

    QTreeWidgetItem *node = currentItem();
    // Editing needs a group node (level 1) to be current; any other node does nothing.
    if (!node || NodeLevel(node) != 1)
        return false;
    const CKadGroup *group = dm().FindGroupById(NodeId(node));
    if (!group)
        return false;
    // The group as shown; the dialog edits its own fields only (copying the
    // whole record would copy every member).
    const KadRecordKey shown = KadRecordKey::Of(group);
    CKadGroup work = CBaseKadDataManager::GroupFields(*group);
    {
        CKadEditGroupCtrl ctrl;
        if (!ctrl.Edit(work))
            return false;
    }
    // The model may have been read again while the dialog was open: the
    // command finds the group again by its key.
    const KadCommandResult done = commands_->GroupsPersons.EditGroup(shown, work);
    Notify::show(done.Problems);
    return done.Done;
}

bool KADDBTreeView::EditPerson(bool add)
{
    if (!commands_)
        return false;
    if (add) {
        // The group of a selected group or person node; with the root or the container current no
        // person is added.
        CKadGroup *group = SelectedGroup();
        if (!group)
            return false;
        const KadRecordKey shown = KadRecordKey::Of(group);
        CKadPerson p(group);
        {
            CKadEditPersonCtrl ctrl;
            if (!ctrl.Edit(p, true))
                return false;
        }
        // The group may have gone (or another taken its ID) while the dialog
        // was open; the command proves it as it stores.
        p.SetGroup(nullptr);
        // The command is told the group only by the key taken before the dialog opened.
        const KadCommandResult done = commands_->GroupsPersons.AddPerson(shown, p);
        Notify::show(done.Problems);
        return done.Done;
    }

    QTreeWidgetItem *node = currentItem();
    // Editing a person needs a person node (level 2) to be current.
    if (!node || NodeLevel(node) != 2)
        return false;
    const CKadPerson *person = dm().FindPersonById(NodeId(node));
    if (!person)
        return false;
    const KadRecordKey shown = KadRecordKey::Of(person);
    // The dialog works on a copy; the stored person changes only through the command.
    CKadPerson work(*person);
    {
        CKadEditPersonCtrl ctrl;
        if (!ctrl.Edit(work, false))
            return false;
    }
    // The copy's group pointer may be from before a reload: the command
    // takes the stored person's group.
    work.SetGroup(nullptr);
    const KadCommandResult done = commands_->GroupsPersons.EditPerson(shown, work);
    Notify::show(done.Problems);
    return done.Done;
}

// ---------------------------------------------------------------- removing

bool KADDBTreeView::RemoveSelectedPerson()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || NodeLevel(node) != 2 || !commands_)
        return false;
    const CKadPerson *asked = dm().FindPersonById(NodeId(node));
    if (!asked)
        return false;
    // The person the question names: the removal proves that the file still
    // holds this very record, not another stored under its ID meanwhile.
    const KadRecordKey shown = KadRecordKey::Of(asked);
    // The name in the question is the node's text as shown; the test count comes from the model.
    if (!Notify::askYesNo(RemovePersonQuestion(utf8(node->text(0)), TestCountOf(*asked)), Notify::Icon::Question))
        return false;
    const KadCommandResult done = commands_->GroupsPersons.RemovePerson(shown);
    Notify::show(done.Problems);
    return done.Done;
}

bool KADDBTreeView::RemoveSelectedGroup()
{
    QTreeWidgetItem *node = currentItem();
    if (!node || NodeLevel(node) != 1) {
        Notify::show("Removing aborted, because the group contains persons.\n"
                     "To remove a group, first remove all the persons in it.",
                     Notify::Icon::Information);
        return false;
    }
    if (!commands_)
        return false;
    const CKadGroup *asked = dm().FindGroupById(NodeId(node));
    if (!asked)
        return false;
    const KadRecordKey shown = KadRecordKey::Of(asked);
    const std::string name = utf8(node->text(0));
    // Either question answered No stops the removal before the command runs.
    if (!Notify::askYesNo("Remove group '" + name + "' from the database?", Notify::Icon::Question))
        return false;
    if (!Notify::askYesNo("Are you sure?\nThis deletes all persons included in the qroup and their tests.",
                          Notify::Icon::Question))
        return false;
    const KadCommandResult done = commands_->GroupsPersons.RemoveGroup(shown);
    Notify::show(done.Problems);
    return done.Done;
}

// ---------------------------------------------------------------- drag and drop

QStringList KADDBTreeView::mimeTypes() const
{
    // The two formats this view takes in a drop: a person node from this tree, or a row of the
    // browser's contents list.
    return {QString::fromLatin1(KadDrag::PersonNodeType()), QString::fromLatin1(KadDrag::ContentsRowType())};
}

QMimeData *KADDBTreeView::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first person node among the items is put into the data; a selection with no person
    // node yields no data.
    for (const QTreeWidgetItem *item : items)
        if (NodeImage(item) == personImage_)
            return KadDrag::PersonNode(NodeId(item));
    return nullptr;
}

bool KADDBTreeView::CanDrop(const QTreeWidgetItem *target, const QMimeData *mime) const
{
    if (!target || !mime)
        return false;
    int rowKind = 0, id = 0;
    // Contents rows may only land on the container and person nodes only on a group; the contents
    // row format is tried first.
    if (KadDrag::DecodeContentsRow(mime, rowKind, id))
        return NodeImage(target) == ImgContainer;
    if (KadDrag::DecodePersonNode(mime, id))
        return NodeImage(target) == groupImage_;
    return false;
}

bool KADDBTreeView::HandleDrop(QTreeWidgetItem *target, const QMimeData *mime)
{
    if (!CanDrop(target, mime))
        return false;
    int rowKind = 0, id = 0;
    if (KadDrag::DecodeContentsRow(mime, rowKind, id)) {
        if (!commands_)
            return false;
        ContainerCommands &container = commands_->Container;
        // The drop counts as done only if the container grew, so a drop that adds nothing returns
        // false.
        const std::size_t before = container.Container().Size();
        // Group and person rows add all their tests, a test row adds that one test; heading rows
        // and any other kind add nothing.
        if (rowKind == RowGroup)
            container.AddTestsOfGroup(id);
        else if (rowKind == RowPerson)
            container.AddTestsOfPerson(id);
        else if (const std::optional<TestKind> testKind = KadAppKinds::OfRow(rowKind))
            container.AddTest(*testKind, id);
        return container.Container().Size() != before;
    }
    if (KadDrag::DecodePersonNode(mime, id))
        return MovePerson(id, NodeId(target));
    return false;
}

bool KADDBTreeView::MovePerson(int personId, int targetGroupId)
{
    const CKadPerson *person = dm().FindPersonById(personId);
    const CKadGroup *target = dm().FindGroupById(targetGroupId);
    if (!person || !target || !commands_)
        return false;
    const KadRecordKey shownPerson = KadRecordKey::Of(person);
    const KadRecordKey shownTarget = KadRecordKey::Of(target);
    // A person with no group is named with an empty group name in the question.
    const QString from = person->GetGroup() ? KadText::toDisplay(person->GetGroup()->GetName()) : QString();
    if (!Notify::askYesNo("Really move person '" + utf8(BrowserText::PersonName(*person)) + "' from group '"
                              + utf8(from) + "' to group '" + utf8(KadText::toDisplay(target->GetName())) + "'",
                          Notify::Icon::Question))
        return false;

    // Found again by key inside: the model may have been reloaded while the
    // question was open.
    const KadCommandResult done = commands_->GroupsPersons.MovePerson(shownPerson, shownTarget);
    Notify::show(done.Problems);
    return done.Done;
}

void KADDBTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Accepted by format alone; whether the item under the pointer takes the drop is decided on
    // each move in dragMoveEvent.
    if (mime && (mime->hasFormat(QString::fromLatin1(KadDrag::PersonNodeType()))
                 || mime->hasFormat(QString::fromLatin1(KadDrag::ContentsRowType())))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KADDBTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class runs first for scrolling and the drop indicator; its accept or ignore is then
    // overridden by CanDrop.
    QTreeWidget::dragMoveEvent(event); // scrolling and the drop indicator
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (CanDrop(target, event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KADDBTreeView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (!CanDrop(target, event->mimeData())) {
        event->ignore();
        return;
    }
    // The base dropEvent is never called, so the view itself neither inserts nor removes any node.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop asks a question; that waits until the drag has finished. The
    // target is found again by its key, the tree may have been rebuilt.
    auto copy = std::make_shared<QMimeData>();
    for (const QString &format : event->mimeData()->formats())
        copy->setData(format, event->mimeData()->data(format));
    const int image = NodeImage(target);
    const int id = NodeId(target);
    QTimer::singleShot(0, this, [this, copy, image, id] {
        // A group that vanished meanwhile gives a null node, which HandleDrop refuses through
        // CanDrop.
        QTreeWidgetItem *node = image == ImgContainer ? container_node_ : FindGroupNode(id);
        HandleDrop(node, copy.get());
    });
}
