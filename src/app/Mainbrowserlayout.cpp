// The controls of the browser window: the left panel with the database
// button and the tree, the information panel, and the popup menus.

#include "Mainbrowser.h"

#include "KadIcons.h"
#include "Kaddbtree.h"
#include "Mainform.h"
#include "WidgetHelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using KadWidgets::named;

// Builds the left column from top to bottom: the database link button, the find field (hidden
// until used), then the tree. It has to run before CreateMenus, which connects to
// MoreSpeedButton's clicked signal and so needs the button to exist.
void TMainBrowserForm::CreateLeftPanel(QWidget *left)
{
    // Zero margins and spacing keep the button row, the find field and the tree flush with one
    // another.
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Only the link button shows; the database commands are in its menu.
    auto *dbPanel = named(new QWidget, "DBPanel");
    auto *dbLayout = new QHBoxLayout(dbPanel);
    dbLayout->setContentsMargins(2, 2, 2, 2);
    MoreSpeedButton = named(new QToolButton, "MoreSpeedButton");
    MoreSpeedButton->setText(QStringLiteral("Database"));
    MoreSpeedButton->setIcon(KadIcons::icon(KadIcons::Id::Database));
    MoreSpeedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    MoreSpeedButton->setAutoRaise(true);
    MoreSpeedButton->setCursor(Qt::PointingHandCursor);
    dbLayout->addWidget(MoreSpeedButton);
    dbLayout->addStretch();
    layout->addWidget(dbPanel);

    // The find field (Edit > Find Person...), over the tree while in use.
    FindEdit = named(new QLineEdit, "FindEdit");
    FindEdit->setPlaceholderText(QStringLiteral("Find person by first or last name"));
    FindEdit->setClearButtonEnabled(true);
    FindEdit->setToolTip(QStringLiteral("Enter selects the first person found, Escape shows the whole tree again"));
    FindEdit->hide();
    // Qt hands an event filter the field's events before the field itself gets them, so the form's
    // eventFilter sees the keys typed into it.
    FindEdit->installEventFilter(this);
    layout->addWidget(FindEdit);

    // The test container is emptied before the tree that works with it is made; LoadTestContainer
    // fills it again from its file.
    container_.Clear();
    // The tree gets the form, the main form (which may be null) and a non-owning pointer to the
    // commands; commands_ keeps ownership.
    tree_ = new KADDBTreeView(left, this, mainForm_, commands_.get());
    // Stretch factor 1 gives the tree all the height the button row and the find field leave over.
    layout->addWidget(tree_, 1);
    // Each text change, including the field's clear button emptying it, passes the new text to the
    // tree's Find, so the tree filters as the user types.
    connect(FindEdit, &QLineEdit::textChanged, tree_, &KADDBTreeView::Find);
}

// Builds the information panel: the database image on the left, and on the right the type label
// above a stack of three count panels. It returns the scroll area that wraps them all.
QWidget *TMainBrowserForm::CreateInfoPanel()
{
    auto *scroll = named(new QScrollArea, "ScrollBox1");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setBackgroundRole(QPalette::Base);
    // Maximum vertical policy keeps the panel from growing past its hint, so the contents list
    // below gets the extra height.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *inner = new QWidget;
    // The inner widget paints with the Base role, the same as the scroll area, so no border of
    // another colour shows around it.
    inner->setBackgroundRole(QPalette::Base);
    inner->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(inner);

    DatabaseImage = named(new QLabel, "DatabaseImage");
    DatabaseImage->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(DatabaseImage, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    TypeLabel = named(new QLabel, "TypeLabel");
    // Plain text format: whatever text is put into the label is never read as rich text.
    TypeLabel->setTextFormat(Qt::PlainText);
    column->addWidget(TypeLabel);

    panels_ = new QStackedWidget;
    // Each count label starts at "0" and can be selected with the mouse so its value can be
    // copied.
    auto valueLabel = [](const char *name) {
        auto *l = named(new QLabel(QStringLiteral("0")), name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };

    DatabasePanel = named(new QWidget, "DatabasePanel");
    {
        auto *g = new QGridLayout(DatabasePanel);
        g->setContentsMargins(0, 0, 0, 0);
        DatabaseEdit = named(new QLineEdit, "DatabaseEdit");
        DatabaseEdit->setReadOnly(true);
        g->addWidget(new QLabel(QStringLiteral("Location:")), 0, 0);
        // The location field spans columns 1 to 5, so a long path gets the full width while the
        // counts use only columns 1 and 3.
        g->addWidget(DatabaseEdit, 0, 1, 1, 5);
        GroupCountLabel = valueLabel("GroupCountLabel");
        PersonCountLabel = valueLabel("PersonCountLabel");
        TestCountLabel = valueLabel("TestCountLabel");
        AstrandTestsLabel = valueLabel("AstrandTestsLabel");
        WHOTestsLabel = valueLabel("WHOTestsLabel");
        YMCATestsLabel = valueLabel("YMCATestsLabel");
        g->addWidget(new QLabel(QStringLiteral("Groups:")), 1, 0);
        g->addWidget(GroupCountLabel, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Persons:")), 2, 0);
        g->addWidget(PersonCountLabel, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Tests:")), 3, 0);
        g->addWidget(TestCountLabel, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Astrand tests:")), 1, 2);
        g->addWidget(AstrandTestsLabel, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("WHO tests:")), 2, 2);
        g->addWidget(WHOTestsLabel, 2, 3);
        g->addWidget(new QLabel(QStringLiteral("YMCA tests:")), 3, 2);
        g->addWidget(YMCATestsLabel, 3, 3);
        // The empty column 5 and row 4 take all the stretch, which keeps the labels packed at the
        // top left.
        g->setColumnStretch(5, 1);
        g->setRowStretch(4, 1);
    }
    GroupPanel = named(new QWidget, "GroupPanel");
    {
        auto *g = new QGridLayout(GroupPanel);
        g->setContentsMargins(0, 0, 0, 0);
        GPersonsCountLabel = valueLabel("GPersonsCountLabel");
        GTestsCountLabel = valueLabel("GTestsCountLabel");
        GAstrandTestsLabel = valueLabel("GAstrandTestsLabel");
        GWHOTestsLabel = valueLabel("GWHOTestsLabel");
        GYMCATestsLabel = valueLabel("GYMCATestsLabel");
        g->addWidget(new QLabel(QStringLiteral("Persons:")), 0, 0);
        g->addWidget(GPersonsCountLabel, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Tests:")), 1, 0);
        g->addWidget(GTestsCountLabel, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Astrand tests:")), 0, 2);
        g->addWidget(GAstrandTestsLabel, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("WHO tests:")), 1, 2);
        g->addWidget(GWHOTestsLabel, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("YMCA tests:")), 2, 2);
        g->addWidget(GYMCATestsLabel, 2, 3);
        g->setColumnStretch(4, 1);
        g->setRowStretch(3, 1);
    }
    PersonPanel = named(new QWidget, "PersonPanel");
    {
        auto *l = new QVBoxLayout(PersonPanel);
        l->setContentsMargins(0, 0, 0, 0);
        TestRadioGroup = named(new QGroupBox(QStringLiteral("Show")), "TestRadioGroup");
        auto *radios = new QHBoxLayout(TestRadioGroup);
        // The button IDs 0 to 3 match the filter items of FilterItem: 0 all tests, 1 Astrand, 2
        // WHO, 3 YMCA.
        filterButtons_ = new QButtonGroup(this);
        for (int i = 0; i < 4; ++i) {
            filterRadios_[i] = new QRadioButton(BrowserText::FilterText(i, 0));
            filterRadios_[i]->setObjectName(QStringLiteral("TestRadioGroupItem%1").arg(i));
            filterButtons_->addButton(filterRadios_[i], i);
            radios->addWidget(filterRadios_[i]);
        }
        radios->addStretch();
        // The filter starts at "all tests". A QButtonGroup is exclusive by default, so checking
        // one radio later unchecks the others.
        filterRadios_[0]->setChecked(true);
        // idClicked is emitted only for clicks, not for setChecked, so setting the item in code
        // does not call TestRadioGroupClick. The clicked ID is dropped.
        connect(filterButtons_, &QButtonGroup::idClicked, this, [this](int) { TestRadioGroupClick(); });
        l->addWidget(TestRadioGroup);
        l->addStretch();
    }
    // The insertion order sets the stack indices 0, 1 and 2, the same numbers as DatabaseView,
    // GroupView and PersonView.
    panels_->addWidget(DatabasePanel);
    panels_->addWidget(GroupPanel);
    panels_->addWidget(PersonPanel);
    column->addWidget(panels_);
    layout->addLayout(column, 1);

    scroll->setWidget(inner);
    // As tall as the largest panel with the type label at its largest size;
    // the list below takes the rest.
    QFont typeFont = TypeLabel->font();
    // The height is measured while the label uses its 12-point bold font. A stacked widget's size
    // hint is the largest of its pages, so the fixed height fits every panel.
    typeFont.setBold(true);
    typeFont.setPointSize(12);
    TypeLabel->setFont(typeFont);
    // The fixed height already fits the contents, so a vertical scroll bar would only take space.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(inner->sizeHint().height());
    return scroll;
}

// Builds the database options menu, opened from the link button, and one row popup menu for each
// of the database, group, person and container views. Tree commands are reached through lambdas
// that read tree_ only when an action fires.
void TMainBrowserForm::CreateMenus()
{
    // Object names let an action be found by name with findChild.
    auto add = [](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    DBOptionsPopupMenu = named(new QMenu(this), "DBOptionsPopupMenu");
    // The lambda drops ChangeDatabase's result, since the menu has no use for it.
    connect(add(DBOptionsPopupMenu, "BrowseDBSpeedButton", QStringLiteral("Change Database")), &QAction::triggered,
            this, [this] { ChangeDatabase(); });
    QAction *sync = add(DBOptionsPopupMenu, "SyncSpeedButton", QStringLiteral("Synchronize"));
    connect(sync, &QAction::triggered, this, &TMainBrowserForm::Synchronize);
    connect(add(DBOptionsPopupMenu, "RefreshSpeedButton", QStringLiteral("Refresh")), &QAction::triggered, this,
            &TMainBrowserForm::RefreshDatabase);
    QAction *import = add(DBOptionsPopupMenu, "ConvertSpeedButton", QStringLiteral("Import Paradox Database"));
    connect(import, &QAction::triggered, this, &TMainBrowserForm::ImportParadox);
    // The synchronisation and import windows come with their own modules;
    // until they are installed the commands are not offered.
    connect(DBOptionsPopupMenu, &QMenu::aboutToShow, this, [this, sync, import] {
        sync->setEnabled(mainForm_ && HasSyncRunner());
        import->setEnabled(mainForm_ && mainForm_->HasImportRunner());
    });
    connect(MoreSpeedButton, &QToolButton::clicked, this, [this] {
        // The menu opens at the button's bottom-left corner, mapped to screen coordinates, so it
        // drops down just below the button.
        DBOptionsPopupMenu->popup(MoreSpeedButton->mapToGlobal(QPoint(0, MoreSpeedButton->height())));
    });

    DatabasePopupMenu = named(new QMenu(this), "DatabasePopupMenu");
    // One tree command serves both entries: it gets true here for Add Group and false for Edit
    // Group in the group menu.
    connect(add(DatabasePopupMenu, "AddGroupItem", QStringLiteral("Add Group")), &QAction::triggered, this,
            [this] { tree_->EditGroup(true); });
    // In the database view the row the menu was opened for is a group, so removal goes through the
    // form's handler for that row. The group menu instead calls the tree's removal of the selected
    // group.
    connect(add(DatabasePopupMenu, "RemoveGroup2Item", QStringLiteral("Remove Group")), &QAction::triggered, this,
            &TMainBrowserForm::RemoveGroup2ButtonClick);
    // The same handler adds the tests of the group row here and of the person row in the group
    // menu; it works from the row kind and ID noted when the menu opened.
    connect(add(DatabasePopupMenu, "AddGroupTestsItem", QStringLiteral("Add Group's Tests to Container")),
            &QAction::triggered, this, &TMainBrowserForm::AddRowTestsToContainer);

    GroupPopupMenu = named(new QMenu(this), "GroupPopupMenu");
    connect(add(GroupPopupMenu, "EditGroupItem", QStringLiteral("Edit Group")), &QAction::triggered, this,
            [this] { tree_->EditGroup(false); });
    connect(add(GroupPopupMenu, "RemoveGroupItem", QStringLiteral("Remove Group")), &QAction::triggered, this,
            [this] { tree_->RemoveSelectedGroup(); });
    connect(add(GroupPopupMenu, "AddPersonItem", QStringLiteral("Add Person")), &QAction::triggered, this,
            &TMainBrowserForm::AddPersonItemClick);
    connect(add(GroupPopupMenu, "RemovePerson2Item", QStringLiteral("Remove Person")), &QAction::triggered, this,
            &TMainBrowserForm::RemovePerson2ButtonClick);
    connect(add(GroupPopupMenu, "AddPersonTestsItem", QStringLiteral("Add Person's Tests to Container")),
            &QAction::triggered, this, &TMainBrowserForm::AddRowTestsToContainer);

    PersonPopupMenu = named(new QMenu(this), "PersonPopupMenu");
    connect(add(PersonPopupMenu, "AnalyzeTestItem", QStringLiteral("Analyze Test")), &QAction::triggered, this,
            &TMainBrowserForm::AnalyzeSelected);
    connect(add(PersonPopupMenu, "RemoveTestItem", QStringLiteral("Remove Test")), &QAction::triggered, this,
            &TMainBrowserForm::DeleteSelectedTest);
    connect(add(PersonPopupMenu, "EditPersonItem", QStringLiteral("Edit Person")), &QAction::triggered, this,
            [this] { tree_->EditPerson(false); });
    connect(add(PersonPopupMenu, "RemovePersonItem", QStringLiteral("Remove Person")), &QAction::triggered, this,
            [this] { tree_->RemoveSelectedPerson(); });
    connect(add(PersonPopupMenu, "AddTestToContainerItem", QStringLiteral("Add Test to Container")),
            &QAction::triggered, this, &TMainBrowserForm::AddTestToContainer);
    connect(add(PersonPopupMenu, "AddAllTestsItem", QStringLiteral("Add All Tests to Container")),
            &QAction::triggered, this, &TMainBrowserForm::AddAllTestsToContainer);

    ContainerPopupMenu = named(new QMenu(this), "ContainerPopupMenu");
    // Analyze and Remove Test use the same handlers as in the person menu. The object names end in
    // 2 so each name stays unique across the menus.
    connect(add(ContainerPopupMenu, "AnalyzeTestItem2", QStringLiteral("Analyze Test")), &QAction::triggered, this,
            &TMainBrowserForm::AnalyzeSelected);
    connect(add(ContainerPopupMenu, "RemoveTestItem2", QStringLiteral("Remove Test")), &QAction::triggered, this,
            &TMainBrowserForm::DeleteSelectedTest);
    connect(add(ContainerPopupMenu, "RemoveFromContainerItem", QStringLiteral("Remove Test from Container")),
            &QAction::triggered, this, &TMainBrowserForm::RemoveTestFromContainer);
    connect(add(ContainerPopupMenu, "RemoveAllFromContainerItem", QStringLiteral("Remove All Tests from Container")),
            &QAction::triggered, this, &TMainBrowserForm::RemoveAllTestsFromContainer);
}
