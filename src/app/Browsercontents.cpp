/*
 * Builds the rows of the browser's contents list and serves them to a Qt tree view.
 * CKadContentsList fills a two-level tree of owned rows from the data manager: the groups, a
 * group's members, or a person's or container's tests under one heading per test kind. Each row
 * records its parent and its index among its siblings. TContentsModel wraps the list and hands out
 * indexes whose internal pointer is the row itself, so Row and Parent must stay current after
 * every fill and sort. BrowserText supplies the captions and headings, and CKadContentsSort tracks
 * the sort column and direction.
 */
#include "Browsercontents.h"

#include "KadIcons.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kaddragdata.h"
#include "Testcontainer.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <array>

// ---------------------------------------------------------------- texts

namespace BrowserText {

// The kind's word with a trailing space, so it can lead a heading. ProtocolName trims the space
// off again.
QString TypeWord(TestKind kind) { return QLatin1String(KadTestKinds::Of(kind).Word) + QLatin1Char(' '); }

QString ProtocolName(TestKind kind) { return TypeWord(kind).trimmed(); }

QString HeadingText(TestKind kind, int count)
{
    return TypeWord(kind) + QStringLiteral("Tests") + QStringLiteral(" - ") + QString::number(count);
}

// item counts from 1 into KadAppKinds::All, so item 1 gives the first kind's heading. Item 0 or
// any value past the end gives "All Tests - n".
QString FilterText(int item, int count)
{
    if (item >= 1 && item <= static_cast<int>(KadAppKinds::All.size()))
        return HeadingText(KadAppKinds::All[static_cast<std::size_t>(item - 1)].Kind, count);
    return QStringLiteral("All Tests") + QStringLiteral(" - ") + QString::number(count);
}

// Same column order as CellText and Compare. In test views column 0 is the date and 3 the
// supervisor; otherwise 0 is the name and 3 the date.
QStringList Captions(bool testColumns)
{
    if (testColumns)
        return {QStringLiteral("Created"), QStringLiteral("Owner"), QStringLiteral("Protocol Name"),
                QStringLiteral("Supervisor")};
    return {QStringLiteral("Name"), QStringLiteral("Owner"), QStringLiteral("Type"), QStringLiteral("Created")};
}

// Longer names get smaller type. A 16-letter name gets 12 points, 18 letters get 11, 20 get 10,
// and 22 or more get 9.
int TypeLabelPointSize(int nameLength)
{
    if (nameLength <= 16)
        return 12;
    if (nameLength <= 19)
        return 11;
    if (nameLength <= 21)
        return 10;
    return 9;
}

} // namespace BrowserText

namespace {

// Three-way result like compareTexts, so Compare can treat dates and texts alike.
int compareDates(TDateTime a, TDateTime b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compareTexts(const QString &a, const QString &b)
{
    // Case is ignored, so "anna" and "Anna" tie and keep their order under the stable sort.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- list

void CKadContentsList::Clear(bool testColumns)
{
    // Each row owns its children through unique_ptr, so clearing frees the whole tree.
    // testColumns_ picks the captions and the sort rules that follow.
    rows_.clear();
    testColumns_ = testColumns;
}

ContentsRow &CKadContentsList::Add(ContentsRow row, ContentsRow *parent)
{
    auto &siblings = parent ? parent->Children : rows_;
    // index() and parent() rely on Row (the index among siblings) and Parent. The returned
    // reference points into a unique_ptr's object, so it stays valid when later Adds grow the
    // vector.
    auto owned = std::make_unique<ContentsRow>(std::move(row));
    owned->Parent = parent;
    owned->Row = static_cast<int>(siblings.size());
    siblings.push_back(std::move(owned));
    return *siblings.back();
}

std::vector<const ContentsRow *> CKadContentsList::Flattened() const
{
    // Each top row, then its children. Only two levels are walked.
    std::vector<const ContentsRow *> out;
    for (const auto &r : rows_) {
        out.push_back(r.get());
        for (const auto &c : r->Children)
            out.push_back(c.get());
    }
    return out;
}

void CKadContentsList::FillDatabaseView(CKadBDataManager &dm)
{
    Clear(false);
    rows_.reserve(dm.GetGroups().size());
    for (const CKadGroup &g : dm.GetGroups()) {
        ContentsRow row;
        row.Kind = RowGroup;
        row.ID = g.GetID();
        row.Text = KadText::toDisplay(g.GetName());
        // Groups show the database as their owner.
        row.Owner = QStringLiteral("Database");
        row.Created = g.GetCreated();
        Add(std::move(row));
    }
}

void CKadContentsList::FillGroupView(const CKadGroup &group)
{
    Clear(false);
    rows_.reserve(group.GetPersonCount());
    const QString groupName = KadText::toDisplay(group.GetName());
    for (const CKadPerson &p : group.GetMembers()) {
        ContentsRow row;
        row.Kind = RowPerson;
        row.ID = p.GetID();
        row.Text = BrowserText::PersonName(p);
        // Every member row shows its group as owner.
        row.Owner = groupName;
        row.Created = p.GetCreated();
        Add(std::move(row));
    }
}

void CKadContentsList::AddTestRow(TestKind kind, const CKadBaseTest &t, ContentsRow *heading)
{
    ContentsRow row;
    row.Kind = KadAppKinds::Of(kind).Row;
    row.ID = t.GetID();
    row.Created = t.GetCreated();
    row.Supervisor = KadText::toDisplay(t.GetSupervisor());
    // A test with no linked person keeps an empty Owner.
    if (const CKadPerson *p = t.GetPerson())
        row.Owner = BrowserText::PersonName(*p);
    Add(std::move(row), heading);
}

ContentsCounts CKadContentsList::FillPersonView(CKadBDataManager &dm, const CKadPerson &person, int filter)
{
    Clear(true);
    ContentsCounts counts;
    for (const KadAppKind &k : KadAppKinds::All) {
        const std::vector<const CKadBaseTest *> tests = dm.TestsOfKind(k.Kind, &person);
        // Counts every test of the kind, even ones the filter hides, so the heading shows the full
        // number.
        counts.OfKind(k.Kind) = static_cast<int>(tests.size());
        // Kinds without tests get no heading here, unlike in the container view.
        if (tests.empty())
            continue;
        ContentsRow h;
        h.Kind = k.Heading;
        h.Text = BrowserText::HeadingText(k.Kind, counts.OfKind(k.Kind));
        ContentsRow &heading = Add(std::move(h));
        // When the filter hides a kind, its heading stays but has no children.
        if (KadAppKinds::FilterShows(filter, k.Kind))
            for (const CKadBaseTest *t : tests)
                AddTestRow(k.Kind, *t, &heading);
    }
    return counts;
}

ContentsCounts CKadContentsList::FillContainerView(CKadBDataManager &dm, const CKadTestContainer &container,
                                                   int filter)
{
    Clear(true);
    // Every kind gets a heading up front, even one with no tests. Its text is set only after
    // counting. The stored pointers stay valid because each row lives in its own unique_ptr.
    std::array<ContentsRow *, KadAppKinds::All.size()> headings{};
    for (std::size_t k = 0; k < KadAppKinds::All.size(); ++k) {
        ContentsRow h;
        h.Kind = KadAppKinds::All[k].Heading;
        headings[k] = &Add(std::move(h));
    }
    const auto headingOf = [&headings](TestKind kind) {
        for (std::size_t k = 0; k < KadAppKinds::All.size(); ++k)
            if (KadAppKinds::All[k].Kind == kind)
                return headings[k];
        // A kind missing from the table falls back to the first heading.
        return headings[0];
    };
    ContentsCounts counts;
    for (const CDataReference &ref : container.Entries()) {
        const CKadBaseTest *t = ref.Test(dm);
        // Entries whose test can no longer be found are skipped and not counted.
        if (!t)
            continue;
        counts.OfKind(ref.Kind) += 1;
        if (KadAppKinds::FilterShows(filter, ref.Kind))
            AddTestRow(ref.Kind, *t, headingOf(ref.Kind));
    }
    // Headings are named once the counts are final. Two WHO entries, one of them hidden by the
    // filter, still read "WHO Tests - 2".
    for (std::size_t k = 0; k < KadAppKinds::All.size(); ++k)
        headings[k]->Text = BrowserText::HeadingText(KadAppKinds::All[k].Kind, counts.OfKind(KadAppKinds::All[k].Kind));
    return counts;
}

int CKadContentsList::Compare(const ContentsRow &a, const ContentsRow &b, int column, bool testColumns)
{
    // Headings keep their order: Astrand, WHO, YMCA.
    if (IsHeadingRow(a.Kind) && IsHeadingRow(b.Kind))
        return 0;
    // Only columns 0 and 3 compare their own values. Columns 1 and 2, and any tie, fall back to
    // Text. Test rows leave Text empty, so tied tests keep their order.
    int r = 0;
    if (!testColumns) {
        if (column == 0)
            r = compareTexts(a.Text, b.Text);
        else if (column == 3)
            r = compareDates(a.Created, b.Created);
    } else {
        if (column == 0)
            r = compareDates(a.Created, b.Created);
        else if (column == 3)
            r = compareTexts(a.Supervisor, b.Supervisor);
    }
    if (r == 0)
        r = compareTexts(a.Text, b.Text);
    return r;
}

void CKadContentsList::Renumber(std::vector<std::unique_ptr<ContentsRow>> &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->Row = static_cast<int>(i);
}

void CKadContentsList::Sort(int column, bool descending)
{
    const bool testColumns = testColumns_;
    auto less = [column, descending, testColumns](const std::unique_ptr<ContentsRow> &a,
                                                  const std::unique_ptr<ContentsRow> &b) {
        const int r = Compare(*a, *b, column, testColumns);
        // Direction flips the test, not the comparison, so equal rows keep their order whether
        // sorting up or down.
        return descending ? r > 0 : r < 0;
    };
    // Stable, so rows the comparison leaves equal keep the data manager's
    // order.
    std::stable_sort(rows_.begin(), rows_.end(), less);
    // Renumbering after each sort keeps Row equal to the vector position, which index() and
    // IndexOf depend on.
    Renumber(rows_);
    for (auto &r : rows_) {
        // Only headings have children to sort; group and person rows have none.
        if (!IsHeadingRow(r->Kind))
            continue;
        std::stable_sort(r->Children.begin(), r->Children.end(), less);
        Renumber(r->Children);
    }
}

QString CKadContentsList::CellText(const ContentsRow &row, int column)
{
    // Headings show their text in column 0 only.
    if (IsHeadingRow(row.Kind))
        return column == 0 ? row.Text : QString();
    if (IsTestRow(row.Kind)) {
        switch (column) {
        case 0:
            return KadDateTime::listDateTime(row.Created);
        case 1:
            return row.Owner;
        case 2:
            // IsTestRow has just confirmed a test row, and OfRow maps its kind back to the test
            // kind.
            return BrowserText::ProtocolName(*KadAppKinds::OfRow(row.Kind));
        case 3:
            return row.Supervisor;
        default:
            return {};
        }
    }
    switch (column) {
    case 0:
        return row.Text;
    case 1:
        return row.Owner;
    case 2:
        // Rows outside the heading and test kinds are groups or persons here.
        return row.Kind == RowGroup ? QStringLiteral("Group") : QStringLiteral("Person");
    case 3:
        return KadDateTime::listDateTime(row.Created);
    default:
        return {};
    }
}

// ---------------------------------------------------------------- sort state

void CKadContentsSort::HeaderClick(int column, bool databaseOrGroupView)
{
    // A click on the sorted column flips the direction. A new column starts ascending in the
    // database and group views and keeps the current direction elsewhere. For example, a person
    // view sorted descending on column 0 sorts column 3 descending after a click on it.
    if (column == SortColumn) {
        SortDescending = !SortDescending;
    } else {
        SortColumn = column;
        if (databaseOrGroupView)
            SortDescending = false;
    }
}

// ---------------------------------------------------------------- model

TContentsModel::TContentsModel(QObject *parent) : QAbstractItemModel(parent)
{
    const KadIcons::Id ids[] = {KadIcons::Id::Group, KadIcons::Id::Person, KadIcons::Id::Astrand, KadIcons::Id::WHO,
                                KadIcons::Id::YMCA};
    // Indexed by IconNumber in this order; data() shows no icon for a number outside 0 to 4.
    for (int i = 0; i < 5; ++i)
        icons_[i] = KadIcons::icon(ids[i]);
}

void TContentsModel::Sort(int column, bool descending)
{
    // A sort moves rows and renumbers them, so a full reset invalidates every existing index.
    beginResetModel();
    list_.Sort(column, descending);
    endResetModel();
}

const ContentsRow *TContentsModel::RowAt(const QModelIndex &index) const
{
    // The internal pointer is the ContentsRow itself, set by createIndex in index() and IndexOf.
    return index.isValid() ? static_cast<const ContentsRow *>(index.internalPointer()) : nullptr;
}

QModelIndex TContentsModel::IndexOf(const ContentsRow *row, int column) const
{
    // Uses the stored Row, which Add and Sort keep equal to the row's position.
    return row ? createIndex(row->Row, column, const_cast<ContentsRow *>(row)) : QModelIndex();
}

QModelIndex TContentsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= 4 || row < 0)
        return {};
    // A valid parent always carries its row pointer, so its Children are the siblings to index.
    const auto &rows = parent.isValid() ? RowAt(parent)->Children : list_.Rows();
    if (row >= static_cast<int>(rows.size()))
        return {};
    return createIndex(row, column, rows[row].get());
}

QModelIndex TContentsModel::parent(const QModelIndex &child) const
{
    const ContentsRow *r = RowAt(child);
    // Top-level rows have no Parent and get the invisible root.
    return r && r->Parent ? IndexOf(r->Parent) : QModelIndex();
}

int TContentsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(list_.Rows().size());
    // Only column 0 has children, as tree views expect.
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(RowAt(parent)->Children.size());
}

int TContentsModel::columnCount(const QModelIndex &) const { return 4; }

QVariant TContentsModel::data(const QModelIndex &index, int role) const
{
    const ContentsRow *r = RowAt(index);
    if (!r)
        return {};
    const bool heading = IsHeadingRow(r->Kind);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Tool tips repeat the cell text, for columns too narrow to show it.
        return KadText::forView(CKadContentsList::CellText(*r, index.column()));
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const int n = CKadContentsList::IconNumber(r->Kind);
        return n >= 0 && n < 5 ? QVariant(icons_[n]) : QVariant();
    }
    case Qt::FontRole:
        if (heading) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        // A fixed light blue with dark text stays readable on light and dark
        // desktops alike.
        return heading ? QVariant(QBrush(QColor(210, 233, 255))) : QVariant();
    case Qt::ForegroundRole:
        return heading ? QVariant(QBrush(QColor(0x10, 0x20, 0x40))) : QVariant();
    // UserRole gives the row kind and UserRole + 1 its ID, for callers that act on the selected
    // row.
    case Qt::UserRole:
        return r->Kind;
    case Qt::UserRole + 1:
        return r->ID;
    default:
        return {};
    }
}

QVariant TContentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 4)
        return {};
    // Captions follow the view the list was last filled for.
    return BrowserText::Captions(list_.TestColumns()).at(section);
}

Qt::ItemFlags TContentsModel::flags(const QModelIndex &index) const
{
    const ContentsRow *r = RowAt(index);
    if (!r)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Headings are the only rows that cannot be dragged.
    if (!IsHeadingRow(r->Kind))
        f |= Qt::ItemIsDragEnabled;
    // Childless rows, including a heading whose tests the filter hides, draw no expand arrow.
    if (r->Children.empty())
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QStringList TContentsModel::mimeTypes() const { return {QString::fromLatin1(KadDrag::ContentsRowType())}; }

QMimeData *TContentsModel::mimeData(const QModelIndexList &indexes) const
{
    // The first selected row decides what a drop on the container adds.
    for (const QModelIndex &i : indexes)
        if (const ContentsRow *r = RowAt(i); r && !IsHeadingRow(r->Kind))
            return KadDrag::ContentsRow(r->Kind, r->ID);
    // A selection of headings only gives nothing to drag.
    return nullptr;
}
