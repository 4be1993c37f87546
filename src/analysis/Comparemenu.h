#pragma once

// The items of the comparison menus that the main window's "Compare" button
// opens for a person, a group or the test container: a title item, a
// separator and one item per test type that has tests, or the single item of
// the empty case. An item's tag says which comparison it opens.

#include "TestKind.h"

#include <QString>

#include <vector>

class CKadBDataManager;
class CKadGroup;
class CKadPerson;
class CKadTestContainer;

struct CompareMenuItem {
    QString Text; // "-" is a separator
    int Tag = -1; // -1: does nothing
    friend bool operator==(const CompareMenuItem &, const CompareMenuItem &) = default;
};

namespace CompareMenu {

// Tags: the group comparisons 0..2, the person comparisons 4..6, the
// container comparisons 8..10, each by kind code (0 Astrand, 1 WHO, 2 YMCA).
enum TagBase : int { GroupTags = 0, PersonTags = 4, ContainerTags = 8 };

std::vector<CompareMenuItem> PersonItems(CKadBDataManager &dm, const CKadPerson &person);
std::vector<CompareMenuItem> GroupItems(CKadBDataManager &dm, const CKadGroup &group);
std::vector<CompareMenuItem> ContainerItems(const CKadTestContainer &container);

// The tag's source (one of TagBase) and the kind it compares; false for a
// tag that opens nothing.
bool DecodeTag(int tag, int &source, TestKind &kind);

} // namespace CompareMenu
