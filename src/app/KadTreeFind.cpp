// Finding a person in the database tree by name: the tree shows only the
// persons whose first or last name holds the typed text, in their groups.
// The names are folded once when the find starts (and after a rebuild), so
// each keystroke only compares and shows or hides the nodes that change.

#include "Kaddbtree.h"

#include "Ckadperson.h"
#include "KadSearchText.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Mainbrowser.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

void KADDBTreeView::BuildFindIndex()
{
    findIndex_.clear();
    findGroups_.clear();
    firstFound_ = nullptr;
    if (!root_)
        return;
    CKadBDataManager &dm = CKadBDataManager::Instance();
    for (int i = 0; i < root_->childCount(); ++i) {
        QTreeWidgetItem *g = root_->child(i);
        FindGroup group{g, findIndex_.size(), findIndex_.size(), !g->isHidden()};
        for (int j = 0; j < g->childCount(); ++j) {
            QTreeWidgetItem *node = g->child(j);
            const CKadPerson *p = dm.FindPersonById(NodeId(node));
            if (!p)
                continue;
            findIndex_.push_back({node, KadSearchText::fold(KadText::toDisplay(p->GetFirstName())),
                                  KadSearchText::fold(KadText::toDisplay(p->GetLastName())), !node->isHidden()});
        }
        group.End = findIndex_.size();
        findGroups_.push_back(group);
    }
}

void KADDBTreeView::StartFind()
{
    if (!finding_) {
        finding_ = true;
        expandedBeforeFind_.clear();
        if (root_)
            for (int i = 0; i < root_->childCount(); ++i)
                if (root_->child(i)->isExpanded())
                    expandedBeforeFind_.insert(NodeId(root_->child(i)));
        const QTreeWidgetItem *current = currentItem();
        selectedImageBeforeFind_ = NodeImage(current);
        selectedIdBeforeFind_ = NodeId(current);
        BuildFindIndex();
    }
}

QTreeWidgetItem *KADDBTreeView::Find(const QString &text)
{
    StartFind();
    findText_ = text;
    firstFound_ = nullptr;
    const QString query = KadSearchText::fold(text.trimmed());
    const bool all = query.isEmpty();
    // With a layout pending, nodes are hidden and groups opened without a
    // layout each (which would make a key over thousands of persons take
    // seconds); the view lays itself out once afterwards.
    scheduleDelayedItemsLayout();
    setUpdatesEnabled(false);
    if (container_node_)
        container_node_->setHidden(!all);
    for (FindGroup &g : findGroups_) {
        bool any = all;
        for (std::size_t i = g.Begin; i < g.End && !any; ++i)
            any = KadSearchText::contains(findIndex_[i].Last, query) || KadSearchText::contains(findIndex_[i].First, query);
        if (any) {
            // The persons of a hidden group need no change: nobody sees them.
            for (std::size_t i = g.Begin; i < g.End; ++i) {
                FindEntry &e = findIndex_[i];
                const bool match =
                    all || KadSearchText::contains(e.Last, query) || KadSearchText::contains(e.First, query);
                if (match && !all && !firstFound_)
                    firstFound_ = e.Node;
                if (match != e.Shown) {
                    e.Node->setHidden(!match);
                    e.Shown = match;
                }
            }
        }
        if (any != g.Shown) {
            g.Node->setHidden(!any);
            g.Shown = any;
        }
        if (any) {
            const bool expand = all ? expandedBeforeFind_.contains(NodeId(g.Node)) : true;
            if (g.Node->isExpanded() != expand)
                g.Node->setExpanded(expand);
        }
    }
    setUpdatesEnabled(true);
    return firstFound_;
}

void KADDBTreeView::ShowAllNodes()
{
    scheduleDelayedItemsLayout();
    setUpdatesEnabled(false);
    if (container_node_)
        container_node_->setHidden(false);
    for (FindGroup &g : findGroups_) {
        for (std::size_t i = g.Begin; i < g.End; ++i)
            if (!findIndex_[i].Shown) {
                findIndex_[i].Node->setHidden(false);
                findIndex_[i].Shown = true;
            }
        if (!g.Shown) {
            g.Node->setHidden(false);
            g.Shown = true;
        }
        const bool expand = expandedBeforeFind_.contains(NodeId(g.Node));
        if (g.Node->isExpanded() != expand)
            g.Node->setExpanded(expand);
    }
    setUpdatesEnabled(true);
}

void KADDBTreeView::EndFind(QTreeWidgetItem *select)
{
    if (!finding_)
        return;
    ShowAllNodes();
    finding_ = false;
    findText_.clear();
    findIndex_.clear();
    findGroups_.clear();
    firstFound_ = nullptr;
    if (!select) {
        // The selection from before, unless it is still the current node.
        if (NodeImage(currentItem()) != selectedImageBeforeFind_ || NodeId(currentItem()) != selectedIdBeforeFind_) {
            if (selectedImageBeforeFind_ == personImage_)
                select = FindPersonNode(selectedIdBeforeFind_);
            else if (selectedImageBeforeFind_ == groupImage_)
                select = FindGroupNode(selectedIdBeforeFind_);
            else if (selectedImageBeforeFind_ == ImgContainer)
                select = container_node_;
            else
                select = root_;
        }
    } else if (select->parent()) {
        select->parent()->setExpanded(true);
    }
    if (select) {
        setCurrentItem(select);
        scrollToItem(select);
    } else if (currentItem()) {
        scrollToItem(currentItem());
    }
}

// ---------------------------------------------------------------- the field

void TMainBrowserForm::OpenFind()
{
    if (!FindEdit->isVisible()) {
        const QSignalBlocker quiet(FindEdit);
        FindEdit->clear();
        FindEdit->show();
    }
    // The names are folded now, before the first key.
    tree_->StartFind();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
}

void TMainBrowserForm::CloseFind(bool selectFirst)
{
    QTreeWidgetItem *first = selectFirst ? tree_->FirstFound() : nullptr;
    if (selectFirst && !first)
        return; // nothing found: the field stays, to type on
    tree_->EndFind(first);
    {
        const QSignalBlocker quiet(FindEdit);
        FindEdit->clear();
    }
    FindEdit->hide();
    tree_->setFocus(Qt::OtherFocusReason);
}

bool TMainBrowserForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CloseFind(true);
            return true;
        case Qt::Key_Escape:
            CloseFind(false);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
