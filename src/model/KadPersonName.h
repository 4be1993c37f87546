#pragma once

#include <QString>

class CKadPerson;

// A person as every list, tree and status bar shows one: "Last First".
QString PersonName(const CKadPerson &person);
