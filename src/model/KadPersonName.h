#pragma once

#include <QString>

class CKadPerson;

// A person as every list, tree and status bar shows one: "Last First".
QString PersonName(const CKadPerson &person);
// The same person as comparisons and reports name one: "First Last".
QString PersonFirstLast(const CKadPerson &person);
