#pragma once

#include "KadAppKinds.h"
#include "KadDateTime.h"
#include "KadPersonName.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CKadBDataManager;
class CKadBaseTest;
class CKadGroup;
class CKadPerson;
class CKadTestContainer;

inline bool IsHeadingRow(int rowKind) { return KadAppKinds::OfHeading(rowKind).has_value(); }
inline bool IsTestRow(int rowKind) { return KadAppKinds::OfRow(rowKind).has_value(); }

// One row of the contents list. It names its record by kind and ID and keeps
// the texts it shows and sorts by, taken when the view was filled, so that
// painting and sorting never touch the data manager (whose records a reload
// replaces). Commands on a row look the record up again by its key.
struct ContentsRow {
    int Kind = RowGroup;
    int ID = -1;
    QString Text;       // group name; last name, blank, first name; heading text
    QString Owner;      // the person's group, or the test's person
    TDateTime Created = 0.0;
    QString Supervisor;

    ContentsRow *Parent = nullptr;
    int Row = 0; // position among its siblings
    std::vector<std::unique_ptr<ContentsRow>> Children;
};

// Shared texts of the browser's views.
namespace BrowserText {
// "Astrand ", "WHO ", "YMCA ".
QString TypeWord(TestKind kind);
// "Astrand", "WHO", "YMCA".
QString ProtocolName(TestKind kind);
// "Astrand Tests - 3".
QString HeadingText(TestKind kind, int count);
// Filter item texts: 0 "All Tests - n", 1 to 3 the type's heading text.
QString FilterText(int item, int count);
// Column captions of the database and group views, or of the person and
// container views.
QStringList Captions(bool testColumns);
// Font size of the type label for a name of the given length.
int TypeLabelPointSize(int nameLength);
// The one shown name of a person (src/model), under the name the views use.
using ::PersonName;
} // namespace BrowserText

// Counts of a person or container view.
struct ContentsCounts {
    int Astrand = 0;
    int WHO = 0;
    int YMCA = 0;
    int Total() const { return Astrand + WHO + YMCA; }
    int &OfKind(TestKind kind) { return kind == TestKind::Astrand ? Astrand : kind == TestKind::WHO ? WHO : YMCA; }
    int OfKind(TestKind kind) const { return const_cast<ContentsCounts *>(this)->OfKind(kind); }
};

// The rows of the contents list and the rules for filling and sorting them,
// without a window.
class CKadContentsList {
public:
    const std::vector<std::unique_ptr<ContentsRow>> &Rows() const { return rows_; }
    // Test columns ("Created", "Owner", "Protocol Name", "Supervisor") as in
    // the person and container views.
    bool TestColumns() const { return testColumns_; }

    void Clear(bool testColumns);
    ContentsRow &Add(ContentsRow row, ContentsRow *parent = nullptr);
    // Every row, depth first (headings before their tests).
    std::vector<const ContentsRow *> Flattened() const;

    // The views. Filter: 0 all tests, 1 Astrand, 2 WHO, 3 YMCA.
    void FillDatabaseView(CKadBDataManager &dm);
    void FillGroupView(const CKadGroup &group);
    ContentsCounts FillPersonView(CKadBDataManager &dm, const CKadPerson &person, int filter);
    ContentsCounts FillContainerView(CKadBDataManager &dm, const CKadTestContainer &container, int filter);

    // Sorts by a column: the top-level rows (headings keep their places) and
    // the tests under every heading.
    void Sort(int column, bool descending);
    // Row comparison: <0, 0 or >0. Rows the column leaves equal are ordered
    // by their texts, without regard to case.
    static int Compare(const ContentsRow &a, const ContentsRow &b, int column, bool testColumns);

    static QString CellText(const ContentsRow &row, int column);
    // The icon of column 0: the row kind for groups, persons and tests, the
    // test type's icon for a heading.
    static int IconNumber(int rowKind)
    {
        const std::optional<TestKind> heading = KadAppKinds::OfHeading(rowKind);
        return heading ? KadAppKinds::Of(*heading).Row : rowKind;
    }

private:
    void AddTestRow(TestKind kind, const CKadBaseTest &test, ContentsRow *heading);
    static void Renumber(std::vector<std::unique_ptr<ContentsRow>> &rows);

    std::vector<std::unique_ptr<ContentsRow>> rows_;
    bool testColumns_ = false;
};

// The header click: which column to sort and in which direction.
struct CKadContentsSort {
    int SortColumn = 0;
    bool SortDescending = false;
    // A click on column c: the same column reverses the direction; another
    // column becomes the sort column and, in the database and group views,
    // starts ascending.
    void HeaderClick(int column, bool databaseOrGroupView);
};

// The item model over a CKadContentsList (four columns, heading rows bold on
// light blue, icons in column 0, drag data for the database tree).
class TContentsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TContentsModel(QObject *parent = nullptr);

    CKadContentsList &List() { return list_; }
    const CKadContentsList &List() const { return list_; }
    // Runs fill on the list inside a model reset.
    template <class Fill>
    auto Refill(Fill fill)
    {
        beginResetModel();
        struct End {
            TContentsModel *m;
            ~End() { m->endResetModel(); }
        } end{this};
        return fill(list_);
    }
    void Sort(int column, bool descending);

    const ContentsRow *RowAt(const QModelIndex &index) const;
    QModelIndex IndexOf(const ContentsRow *row, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    CKadContentsList list_;
    // The icon list: group, person, Astrand, WHO, YMCA (drawn once).
    QIcon icons_[5];
};
