/*
 * Builds the comparison menu items for a person, a group or the test container, and turns a chosen
 * item's tag back into its source and test kind. Each builder counts the tests of every kind in
 * its source into a three-slot array indexed by type code minus one. It then hands that array to
 * the shared build step, which writes the title, the separator and one item per kind that has
 * tests. The tag of each item is the source's base plus the type code minus one, which is what
 * DecodeTag reverses.
 */
#include "Comparemenu.h"

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "KadPersonName.h"
#include "KadText.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "Testcontainer.h"

#include <array>

namespace CompareMenu {

namespace {

// Title, separator and the items of the types that have tests; the single
// empty-case item when none has.
std::vector<CompareMenuItem> build(const QString &title, const QString &empty, int tagBase,
                                   const std::array<int, 3> &counts)
{
    // The title and separator both carry tag -1. A list that is still two items long after the
    // loop therefore means no kind had tests.
    std::vector<CompareMenuItem> items{{title, -1}, {QStringLiteral("-"), -1}};
    for (const KadTestKind &kind : KadTestKinds::All) {
        // Type codes must be 1..3 to index counts. For example, type code 2 with PersonTags (4)
        // gives tag 5 and the text "<Word> Tests - n".
        const int n = counts[static_cast<std::size_t>(kind.TypeCode - 1)];
        if (n > 0)
            items.push_back({QString::fromLatin1(kind.Word) + QStringLiteral(" Tests - ") + QString::number(n),
                             tagBase + kind.TypeCode - 1});
    }
    if (items.size() == 2)
        return {{empty, -1}};
    return items;
}

} // namespace

std::vector<CompareMenuItem> PersonItems(CKadBDataManager &dm, const CKadPerson &person)
{
    std::array<int, 3> counts{};
    for (const KadTestKind &kind : KadTestKinds::All)
        counts[static_cast<std::size_t>(kind.TypeCode - 1)] = static_cast<int>(dm.TestsOfKind(kind.Kind, &person).size());
    const QString name = PersonName(person);
    return build(QStringLiteral("Select to compare from '") + name + QStringLiteral("' person's tests:"),
                 QStringLiteral("Person '") + name + QStringLiteral("' has no tests"), PersonTags, counts);
}

std::vector<CompareMenuItem> GroupItems(CKadBDataManager &dm, const CKadGroup &group)
{
    std::array<int, 3> counts{};
    for (const KadTestKind &kind : KadTestKinds::All)
        counts[static_cast<std::size_t>(kind.TypeCode - 1)] = dm.CountTestsOfKind(kind.Kind, &group);
    const QString name = KadText::toDisplay(group.GetName());
    return build(QStringLiteral("Select to compare from '") + name + QStringLiteral("' group's tests:"),
                 QStringLiteral("Group '") + name + QStringLiteral("' has no tests"), GroupTags, counts);
}

std::vector<CompareMenuItem> ContainerItems(const CKadTestContainer &container)
{
    std::array<int, 3> counts{};
    for (const KadTestKind &kind : KadTestKinds::All)
        counts[static_cast<std::size_t>(kind.TypeCode - 1)] = container.Count(kind.Kind);
    return build(QStringLiteral("Select to compare from the test container:"),
                 QStringLiteral("There are no tests in the container that can be compared"), ContainerTags, counts);
}

bool DecodeTag(int tag, int &source, TestKind &kind)
{
    // The bases are tried in the order listed, and the first one for which tag - base + 1 is a
    // type code FromTypeCode accepts decides. For example, tag 9 against ContainerTags (8) gives
    // type code 2.
    for (int base : {GroupTags, PersonTags, ContainerTags}) {
        if (const std::optional<TestKind> decoded = KadTestKinds::FromTypeCode(tag - base + 1)) {
            source = base;
            kind = *decoded;
            return true;
        }
    }
    // Reached when no base yields a known type code. In that case source and kind are left as the
    // caller passed them.
    return false;
}

} // namespace CompareMenu
