#pragma once

// What the main window and the browser show of each test kind, one row per
// kind: the browser's row kinds (which the drag data carries too), the
// object names and captions of the Test menu and tool bar, and the menu
// shortcut. A row kind or a filter index from a view is decoded here once.

#include "KadTestKind.h"

#include <Qt>

#include <array>
#include <optional>

// Row kinds of the browser's contents list.
enum ContentsRowKind : int {
    RowGroup = 0,
    RowPerson = 1,
    RowAstrand = 2,
    RowWHO = 3,
    RowYMCA = 4,
    RowAstrandHeading = 8,
    RowWHOHeading = 9,
    RowYMCAHeading = 10,
};

struct KadAppKind {
    TestKind Kind;
    // The contents list's test rows and the heading above them.
    ContentsRowKind Row;
    ContentsRowKind Heading;
    // "<Name>MenuItem" and "<Name>ToolButtonAction".
    const char *Name;
    // The Test menu's item (UTF-8) and its shortcut.
    const char *MenuCaption;
    Qt::Key Key;
};

namespace KadAppKinds {

inline constexpr std::array<KadAppKind, kTestKindCount> All{{
    {TestKind::Astrand, RowAstrand, RowAstrandHeading, "Astrand", "\u00C5&strand", Qt::Key_F5},
    {TestKind::WHO, RowWHO, RowWHOHeading, "WHO", "&WHO", Qt::Key_F6},
    {TestKind::YMCA, RowYMCA, RowYMCAHeading, "YMCA", "&YMCA", Qt::Key_F7},
}};
static_assert(KindRowsInOrder(All), "one row per TestKind, in the enum's order");

// The row of a kind: the table holds every kind in order, so there is no
// other row to fall back on.
inline constexpr const KadAppKind &Of(TestKind kind) { return All[static_cast<std::size_t>(kind)]; }

// The kind of a test row, or nothing for any other row kind.
inline constexpr std::optional<TestKind> OfRow(int rowKind)
{
    for (const KadAppKind &k : All)
        if (k.Row == rowKind)
            return k.Kind;
    return std::nullopt;
}

// The kind of a heading row, or nothing.
inline constexpr std::optional<TestKind> OfHeading(int rowKind)
{
    for (const KadAppKind &k : All)
        if (k.Heading == rowKind)
            return k.Kind;
    return std::nullopt;
}

// Whether a view's filter item (0 all tests, then one per kind in table
// order) shows tests of the kind.
inline constexpr bool FilterShows(int filter, TestKind kind)
{
    if (filter == 0)
        return true;
    return filter >= 1 && filter <= static_cast<int>(All.size()) && All[static_cast<std::size_t>(filter - 1)].Kind == kind;
}

} // namespace KadAppKinds
