#pragma once

#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"

#include "TestKind.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The three kinds of stored test, described once. Everything that names a
// kind by number, word or table takes it from here, and the data manager's
// by-kind accessors (FindTestOfKind, TestsOfKind, CountTestsOfKind,
// RemoveTestOfKind) spare callers a switch of their own.

struct KadTestKind {
    TestKind Kind;
    // The stored code: 0 Astrand, 1 WHO, 2 YMCA.
    int Code;
    // The comparisons' type code: 1 Astrand, 2 WHO, 3 YMCA.
    int TypeCode;
    // How the program names the protocol: "Astrand", "WHO", "YMCA".
    const char *Word;
    // The table the tests are stored in.
    const char *Table;
};

// The number of kinds: one more than the last TestKind. A new kind goes last
// in the enum and moves this along.
inline constexpr std::size_t kTestKindCount = static_cast<std::size_t>(TestKind::YMCA) + 1;

// Whether a table with a row per kind (rows with a member Kind) holds exactly
// one row per kind, in the order of the enum: row i is the kind of value i.
// Every such table (this file's, and one per layer: OpenAnalysis.cpp,
// ReportExport.cpp, CsvExport.cpp, TestRun.cpp, KadAppKinds.h) says
// static_assert(KindRowsInOrder(table)), so a new kind or a reordered row does
// not build until every table has its row, and a lookup by kind needs no
// fallback row.
template <class Table>
constexpr bool KindRowsInOrder(const Table &rows)
{
    std::size_t i = 0;
    for (const auto &row : rows) {
        if (static_cast<std::size_t>(row.Kind) != i)
            return false;
        ++i;
    }
    return i == kTestKindCount;
}

namespace KadTestKinds {

inline constexpr std::array<KadTestKind, kTestKindCount> All{{
    {TestKind::Astrand, 0, 1, "Astrand", CKadAstrandDataCtrl::TableName},
    {TestKind::WHO, 1, 2, "WHO", CKadWHODataCtrl::TableName},
    {TestKind::YMCA, 2, 3, "YMCA", CKadYMCADataCtrl::TableName},
}};
static_assert(KindRowsInOrder(All), "one row per TestKind, in the enum's order");

inline constexpr const KadTestKind &Of(TestKind kind) { return All[static_cast<int>(kind)]; }

// The kind of a stored code (0 to 2), or nothing.
inline constexpr std::optional<TestKind> FromCode(long long code)
{
    for (const KadTestKind &k : All)
        if (k.Code == code)
            return k.Kind;
    return std::nullopt;
}

// The kind of a comparison type code (1 to 3), or nothing.
inline constexpr std::optional<TestKind> FromTypeCode(long long typeCode)
{
    for (const KadTestKind &k : All)
        if (k.TypeCode == typeCode)
            return k.Kind;
    return std::nullopt;
}

// The kind named by its word ("Astrand", "WHO", "YMCA"; case ignored), or nothing.
inline std::optional<TestKind> FromWord(std::string_view word)
{
    for (const KadTestKind &k : All) {
        const std::string_view w(k.Word);
        if (w.size() != word.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < w.size() && same; ++i) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            same = lower(w[i]) == lower(word[i]);
        }
        if (same)
            return k.Kind;
    }
    return std::nullopt;
}

// The word of a kind in lower case, as the command line takes it and the CSV
// export writes it ("astrand", "who", "ymca"): FromWord's inverse for
// printing.
inline std::string LowerWord(TestKind kind)
{
    std::string word(Of(kind).Word);
    for (char &c : word)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return word;
}

} // namespace KadTestKinds
