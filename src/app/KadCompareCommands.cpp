// The browser's comparison menus and the opening of the comparison windows.

#include "Mainbrowser.h"

#include "Comparemenu.h"
#include "Compareform.h"
#include "Kadbdatamanager.h"
#include "Kaddbtree.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

QMenu *TMainBrowserForm::ComparePopupMenu()
{
    // The items follow the view: the selected person's in the person view, the selected group's in
    // the group view, the container's in the container view; with nothing selected or in any other
    // view the list stays empty and no menu appears.
    std::vector<CompareMenuItem> items;
    CKadBDataManager &dm = CKadBDataManager::Instance();
    if (view_ == PersonView) {
        if (const CKadPerson *p = tree_->SelectedPerson())
            items = CompareMenu::PersonItems(dm, *p);
    } else if (view_ == GroupView) {
        if (const CKadGroup *g = tree_->SelectedGroup())
            items = CompareMenu::GroupItems(dm, *g);
    } else if (view_ == ContainerView) {
        items = CompareMenu::ContainerItems(container_);
    }
    if (items.empty())
        return nullptr;
    // The menu is built anew on each call, so its entries match the current selection; the first
    // time the pointer is still null.
    delete comparePopup_;
    comparePopup_ = new QMenu(this);
    comparePopup_->setObjectName(QStringLiteral("ComparePopupMenu"));
    for (const CompareMenuItem &item : items) {
        // An item whose text is "-" becomes a separator.
        if (item.Text == QStringLiteral("-")) {
            comparePopup_->addSeparator();
            continue;
        }
        QAction *a = comparePopup_->addAction(item.Text);
        a->setData(item.Tag);
        const int tag = item.Tag;
        // The tag is copied into the lambda; PopupClick decodes it into a source and a test kind.
        connect(a, &QAction::triggered, this, [this, tag] { PopupClick(tag); });
    }
    return comparePopup_;
}

void TMainBrowserForm::ShowCompareMenu(QToolButton *button)
{
    QMenu *menu = ComparePopupMenu();
    if (!menu)
        return;
    // The menu opens below the button's bottom-left corner, or at the mouse without a button.
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    menu->popup(at);
}

QWidget *TMainBrowserForm::PopupClick(int tag)
{
    int source = 0;
    TestKind kind = TestKind::Astrand;
    if (!CompareMenu::DecodeTag(tag, source, kind))
        return nullptr;
    TCompareForm *form = nullptr;
    // The selection is read again at the click; any source other than the group or person tags
    // compares the container's entries.
    if (source == CompareMenu::GroupTags) {
        if (const CKadGroup *g = tree_->SelectedGroup())
            form = new TWithinGroupCompareForm(this, g->GetID(), kind, classes_);
    } else if (source == CompareMenu::PersonTags) {
        if (const CKadPerson *p = tree_->SelectedPerson())
            form = new TOnePersonCompareForm(this, kind, p->GetID(), classes_);
    } else {
        form = new TWithinContainerCompareForm(this, container_.Entries(), kind, classes_);
    }
    return TCompareForm::Present(form);
}
