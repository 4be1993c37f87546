#pragma once

#include "Browsercontents.h"
#include "KadCommands.h"
#include "KadReferenceTables.h"
#include "Testcontainer.h"

#include <QWidget>
#include <functional>
#include <memory>

class CKadGroup;
class CKadPerson;
class KADDBTreeView;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QTreeWidgetItem;
class TMainForm;

// Which commands of the main window's tool bar a view offers.
struct BrowserToolButtons {
    bool AddGroup = false;
    bool EditGroup = false;
    bool AddPerson = false;
    bool EditPerson = false;
    bool Remove = false;
    bool Compare = false;
    bool Analyse = false;
    friend bool operator==(const BrowserToolButtons &, const BrowserToolButtons &) = default;
};

// The browser in the main window's client area: the database tree on the
// left; on the right an information panel and the contents list of what is
// selected in the tree (the groups of the database, the persons of a group,
// the tests of a person, or the tests in the test container).
class TMainBrowserForm : public QWidget {
    Q_OBJECT
public:
    enum ViewKind : int { DatabaseView = 0, GroupView = 1, PersonView = 2, ContainerView = -1 };

    // mainForm may be null (then there are no tool buttons or database
    // commands, only the views). The analysis and comparison windows it
    // opens classify by classes.
    TMainBrowserForm(TMainForm *mainForm, KadReferenceTables::Shared classes, QWidget *parent = nullptr);
    ~TMainBrowserForm() override;

    int View() const { return view_; }
    int SortColumn() const { return sort_.SortColumn; }
    bool SortDescending() const { return sort_.SortDescending; }
    CKadGroup *ShownGroup() const;
    CKadPerson *ShownPerson() const;
    KADDBTreeView *Tree() const { return tree_; }
    CKadTestContainer &TestContainer() { return container_; }
    // The commands of the browser, its tree and the main window; the views
    // follow their announcements.
    KadCommands &Commands() { return *commands_; }
    TContentsModel &Contents() { return *model_; }
    QTreeView *ContentsDrawTree() const { return contentsView_; }

    // The tool buttons a view enables (the row selection may enable Remove).
    static BrowserToolButtons ToolButtonsForView(int view);

    // Puts the database path into the information panel and rebuilds the
    // tree with that selection (-1 for none).
    void Rebuild(int groupId, int personId);
    void ShowDatabaseView();
    void ShowGroupView(CKadGroup *group);
    void ShowPersonView(CKadPerson *person);
    void ShowContainerView();

    // Commands on the list's rows.
    void AnalyzeSelected();
    void DeleteSelectedTest();
    void RemoveSelected();
    void ContentsDrawTreeHeaderClick(int column);
    void ContentsDrawTreeDblClick(const QModelIndex &index);
    void ContentsDrawTreeChange();
    // The popup menu for a row (null for none); its commands act on that row.
    QMenu *ContentsDrawTreeGetPopupMenu(const QModelIndex &index);
    // The popup menu for a node of the tree, the one of the matching list row
    // (null for none); the node becomes the selection.
    QMenu *TreePopupMenu(QTreeWidgetItem *node);
    // Selects a row of the list (tests and popup commands use it).
    void SelectRow(const ContentsRow *row);
    // Selects a test's row and scrolls it into view; a filter that hides its kind shows all tests again. False
    // when the list does not hold the test.
    bool SelectTest(TestKind kind, int testId);
    const ContentsRow *SelectedRow() const;

    // The filter "Show": 0 all tests, 1 Astrand, 2 WHO, 3 YMCA.
    int FilterItem() const;
    QString FilterItemText(int item) const;
    void SetFilterItem(int item);
    void TestRadioGroupClick();

    // The test container is kept between runs: read at start-up (entries
    // whose tests have gone are left out, with one note in the status bar; a
    // damaged file is named in a message and kept beside itself), written
    // when the main window closes.
    void LoadTestContainer();
    void SaveTestContainer();

    // Database commands. ChangeDatabase returns true when another file was
    // opened.
    bool ChangeDatabase();
    void RefreshDatabase();
    void Synchronize();
    void ImportParadox();

    // The comparison menu of the view ("Compare"): built afresh for the
    // shown person, group or the container (null in the database view), and
    // popped up below the button. Its items call PopupClick with their tag.
    QMenu *ComparePopupMenu();
    void ShowCompareMenu(QToolButton *button);
    // Opens the comparison window of a menu tag (other tags do nothing);
    // null when it opened none or it had no rows.
    QWidget *PopupClick(int tag);

    // After the refresh timer reloaded the model: drops the container entries
    // whose tests have gone and rebuilds with the selection.
    void DataReloaded(int groupId, int personId);

    // The synchronisation window, installed by the module that provides it;
    // it returns true when it closed with OK, having changed the database and
    // read the data manager's model again from it.
    using SyncRunner = std::function<bool(QWidget &owner)>;
    static void SetSyncRunner(SyncRunner runner);
    static bool HasSyncRunner();

    // Find Person: opens the find field over the tree and gives it the
    // focus. Typing filters the tree; Enter selects the first person found,
    // Escape gives back the whole tree and the selection (both close the
    // field).
    void OpenFind();

    // Controls the tests and the main window reach.
    QLineEdit *FindEdit = nullptr;
    QLabel *TypeLabel;
    QLineEdit *DatabaseEdit;
    QLabel *GroupCountLabel, *PersonCountLabel, *TestCountLabel, *AstrandTestsLabel, *WHOTestsLabel,
        *YMCATestsLabel;
    QLabel *GPersonsCountLabel, *GTestsCountLabel, *GAstrandTestsLabel, *GWHOTestsLabel, *GYMCATestsLabel;
    QGroupBox *TestRadioGroup;
    QMenu *DBOptionsPopupMenu, *DatabasePopupMenu, *GroupPopupMenu, *PersonPopupMenu, *ContainerPopupMenu;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateLeftPanel(QWidget *left);
    void CloseFind(bool selectFirst);
    QWidget *CreateInfoPanel();
    void CreateMenus();
    void CreateKeyboardCommands();
    void SetToolButtons(const BrowserToolButtons &b);
    void ShowPanel(QWidget *panel, const QString &typeText, int pointSize);
    void SetFilterTexts(const ContentsCounts &counts);
    void ExpandHeadings();
    // The order a person or container view opens in, applied to the freshly
    // filled list (inside the model's reset, so the view is built once).
    void ApplyInitialSort(CKadContentsList &list);
    // The database and group views keep the sort the header shows: a rebuilt
    // list is sorted as the last click left it.
    void ApplyCurrentSort(CKadContentsList &list) const;
    // The header's sort indicator and the expanded headings after a sort.
    void ShowSortOrder();
    void NoteSelection(int &groupId, int &personId) const;
    void RebuildTestView();
    void ShowViewError(const std::exception &e);

    // Popup commands on the row the menu was opened for.
    void RemoveGroup2ButtonClick();
    void AddPersonItemClick();
    void RemovePerson2ButtonClick();
    void AddRowTestsToContainer();
    void AddTestToContainer();
    void AddAllTestsToContainer();
    void RemoveTestFromContainer();
    void RemoveAllTestsFromContainer();

    TMainForm *mainForm_;
    KadReferenceTables::Shared classes_;
    int view_ = DatabaseView;
    CKadContentsSort sort_;
    int shownGroupId_ = -1;
    int shownPersonId_ = -1;
    // Declared before what refers to it: the container is the commands'.
    std::unique_ptr<KadCommands> commands_;
    CKadTestContainer &container_;
    KADDBTreeView *tree_ = nullptr;
    TContentsModel *model_ = nullptr;
    QTreeView *contentsView_ = nullptr;
    QLabel *DatabaseImage = nullptr;
    QStackedWidget *panels_ = nullptr;
    QWidget *DatabasePanel = nullptr, *GroupPanel = nullptr, *PersonPanel = nullptr;
    QButtonGroup *filterButtons_ = nullptr;
    QRadioButton *filterRadios_[4] = {};
    QToolButton *MoreSpeedButton = nullptr;
    QMenu *comparePopup_ = nullptr;
    // The row a popup menu was opened for (kind and ID).
    int popupKind_ = -1;
    int popupId_ = -1;
};
