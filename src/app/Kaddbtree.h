#pragma once

#include <QSet>
#include <QTreeWidget>

#include <vector>

class CKadGroup;
class CKadPerson;
class KadCommands;
class QMimeData;
class TMainBrowserForm;
class TMainForm;

// The database tree of the browser's left panel: the root "Database" with
// the groups and their persons, and the "Test Container" node.
//
// A node keeps the kind of its record (its image number) and the record's ID,
// never its address: the data manager replaces every record when it reloads,
// and a node that outlived a reload would otherwise point at freed memory.
// The tree asks the user (dialogs, questions) and hands the record as it was
// shown (its key, ID and Created) to the commands, which prove, write and
// announce; the tree is built again from their announcements, never patched.
class KADDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // Image numbers; the image identifies a node's kind.
    enum Image : int { ImgSelect = 0, ImgDatabase = 1, ImgGroup = 2, ImgPerson = 3, ImgContainer = 4 };

    // browser and mainForm may be null (then the tree only shows the data);
    // without commands the tree changes nothing.
    KADDBTreeView(QWidget *owner, TMainBrowserForm *browser, TMainForm *mainForm, KadCommands *commands);

    // Fills the tree from the data manager and selects the group groupId or
    // the person personId (-1 for none; an ID that no longer exists leaves
    // the root selected).
    void Build(int groupId, int personId);

    // Add or edit through the group and person dialogs; true when the dialog
    // was closed with OK and the change was stored.
    bool EditGroup(bool add);
    bool EditPerson(bool add);
    // Remove after confirmation; true when the record was removed.
    bool RemoveSelectedGroup();
    bool RemoveSelectedPerson();

    // The person of the selected person node, else null. The group of the
    // selected group node, or of the selected person, else null.
    CKadPerson *SelectedPerson() const;
    CKadGroup *SelectedGroup() const;
    // Among the children of the selected node, selects the first group
    // (person) with that ID; nothing happens without a selection or a match.
    void SelectGroupChild(int id);
    void SelectPersonChild(int id);
    void SelectContainer();
    void SelectRoot();
    // Selects the node and brings it into view (its group opened), without
    // building the tree again; nothing happens for a null node.
    void SelectAndShow(QTreeWidgetItem *node);
    // The IDs of the open group nodes, and opening the group nodes of IDs
    // (IDs without a node are passed over).
    QList<int> ExpandedGroupIds() const;
    void ExpandGroups(const QList<int> &groupIds);

    // Appends every test of the person to the test container (Astrand, WHO,
    // then YMCA tests).
    void AddTestsToContainer(const CKadPerson *person);

    QTreeWidgetItem *RootNode() const { return root_; }
    QTreeWidgetItem *ContainerNode() const { return container_node_; }
    QTreeWidgetItem *FindGroupNode(int groupId) const;
    QTreeWidgetItem *FindPersonNode(int personId) const;

    static int NodeImage(const QTreeWidgetItem *node);
    static int NodeId(const QTreeWidgetItem *node);
    static int NodeLevel(const QTreeWidgetItem *node);

    // Drag and drop. Drops are decided and carried out here; the mouse
    // events only call these.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
    // Whether a drop of mime on target is accepted: a person node on a group
    // node, a row of the contents list on the test container.
    bool CanDrop(const QTreeWidgetItem *target, const QMimeData *mime) const;
    // Carries out the drop; true when something changed.
    bool HandleDrop(QTreeWidgetItem *target, const QMimeData *mime);
    // Moves a person to another group after the question (writes the new
    // group ID).
    bool MovePerson(int personId, int targetGroupId);

    // Stops reporting to the browser and the main window (they are going).
    void Detach();

    // Runs the selection change for the current node again (after an edit
    // changed what the views show).
    void ReselectCurrent();

    // Find: the tree shows only the persons whose first or last name holds
    // the text, case and accents ignored, in their groups, expanded; an
    // empty text shows the whole tree. The selection stays as it is. Returns
    // the first match in the tree's order, or null. A rebuild of the tree
    // meanwhile keeps the find.
    QTreeWidgetItem *Find(const QString &text);
    // Begins a find without filtering yet: notes the open groups and the
    // selection and folds the names, so that the first key is as quick as
    // the next. Find begins one itself when none is under way.
    void StartFind();
    // The first match of the find in the tree's order, or null.
    QTreeWidgetItem *FirstFound() const { return firstFound_; }
    bool Finding() const { return finding_; }
    // Ends the find: the whole tree again, expanded as before. With a node,
    // that node is selected and scrolled into sight; without, the selection
    // from before the find comes back.
    void EndFind(QTreeWidgetItem *select);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void OnSelectionChanged(QTreeWidgetItem *current);
    QTreeWidgetItem *NewNode(const QString &text, int image, int id);
    void SortTree();
    void ClearSelection();
    // The folded names of every person node, made when a find starts and
    // after each rebuild during one.
    void BuildFindIndex();
    void ShowAllNodes();

    // The announcements of the commands: the tree is built again with the
    // record that changed selected (its group opened).
    void ListenToCommands();
    void ShowChanged(int groupId, int personId, int openGroupId);

    TMainBrowserForm *browser_;
    TMainForm *mainForm_;
    KadCommands *commands_;
    QTreeWidgetItem *root_ = nullptr;
    QTreeWidgetItem *container_node_ = nullptr;
    // Image numbers of the root, group and person nodes.
    int rootImage_ = ImgDatabase;
    int groupImage_ = ImgGroup;
    int personImage_ = ImgPerson;
    // The image list: IDI_SELECT, IDI_DATABASE, IDI_GROUP, IDI_PERSON,
    // IDI_CONTAINER.
    QIcon images_[5];

    struct FindEntry {
        QTreeWidgetItem *Node;
        QString First, Last;
        bool Shown;
    };
    struct FindGroup {
        QTreeWidgetItem *Node;
        std::size_t Begin, End; // its persons in findIndex_
        bool Shown;
    };
    bool finding_ = false;
    QString findText_;
    std::vector<FindEntry> findIndex_;
    std::vector<FindGroup> findGroups_;
    QTreeWidgetItem *firstFound_ = nullptr;
    // Before the find: the expanded groups and the selected node (image, ID).
    QSet<int> expandedBeforeFind_;
    int selectedImageBeforeFind_ = -1;
    int selectedIdBeforeFind_ = -1;
};
