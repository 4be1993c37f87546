#pragma once

#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"

#include <array>

// The three kinds of stored test, described once. Everything that names a
// kind by number, word or table takes it from here, and the data manager's
// by-kind accessors (FindTestOfKind, TestsOfKind, CountTestsOfKind,
// RemoveTestOfKind) spare callers a switch of their own.

// Kind codes, as the test container and the views keep them.
enum TestRefKind : int { RefAstrand = 0, RefWHO = 1, RefYMCA = 2 };

struct KadTestKind {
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
    {RefAstrand, 1, "Astrand", CKadAstrandDataCtrl::TableName},
    {RefWHO, 2, "WHO", CKadWHODataCtrl::TableName},
    {RefYMCA, 3, "YMCA", CKadYMCADataCtrl::TableName},
}};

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
