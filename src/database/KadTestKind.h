#pragma once

#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"

#include <array>
#include <optional>
#include <string_view>

// The three kinds of stored test, described once. Everything that names a
// kind by number, word or table takes it from here, and the data manager's
// by-kind accessors (FindTestOfKind, TestsOfKind, CountTestsOfKind,
// RemoveTestOfKind) spare callers a switch of their own.

// The kind of a stored test, as the program passes it around. Codes from
// outside (SQL rows, drag data, comparison types, command-line words) are
// decoded once where they enter, with FromCode, FromTypeCode or FromWord.
enum class TestKind : int { Astrand = 0, WHO = 1, YMCA = 2 };

// Kind codes, as the test container and the views keep them.
enum TestRefKind : int { RefAstrand = 0, RefWHO = 1, RefYMCA = 2 };

struct KadTestKind {
    TestKind Kind;
    // 0 Astrand, 1 WHO, 2 YMCA.
    int Code;
    // The comparisons' type code: 1 Astrand, 2 WHO, 3 YMCA.
    int TypeCode;
    // How the program names the protocol: "Astrand", "WHO", "YMCA".
    const char *Word;
    // The table the tests are stored in.
    const char *Table;
};

namespace KadTestKinds {

inline constexpr std::array<KadTestKind, 3> All{{
    {TestKind::Astrand, RefAstrand, 1, "Astrand", CKadAstrandDataCtrl::TableName},
    {TestKind::WHO, RefWHO, 2, "WHO", CKadWHODataCtrl::TableName},
    {TestKind::YMCA, RefYMCA, 3, "YMCA", CKadYMCADataCtrl::TableName},
}};

inline constexpr const KadTestKind &Of(TestKind kind) { return All[static_cast<int>(kind)]; }

// The kind of a container/view code (0 to 2), or nothing.
inline constexpr std::optional<TestKind> FromCode(long long code)
{
    if (code < RefAstrand || code > RefYMCA)
        return std::nullopt;
    return All[static_cast<std::size_t>(code)].Kind;
}

// The kind of a comparison type code (1 to 3), or nothing.
inline constexpr std::optional<TestKind> FromTypeCode(long long typeCode)
{
    if (typeCode < 1 || typeCode > 3)
        return std::nullopt;
    return All[static_cast<std::size_t>(typeCode - 1)].Kind;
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

inline constexpr bool IsKind(int code) { return code >= RefAstrand && code <= RefYMCA; }

// The kind of a code; an unknown code is taken for YMCA, the last kind, as
// the views always did.
inline constexpr const KadTestKind &Of(int code) { return All[IsKind(code) ? code : RefYMCA]; }

// The kind of a comparison type code (1 to 3), or null.
inline constexpr const KadTestKind *OfTypeCode(int typeCode)
{
    return typeCode >= 1 && typeCode <= 3 ? &All[typeCode - 1] : nullptr;
}

} // namespace KadTestKinds
