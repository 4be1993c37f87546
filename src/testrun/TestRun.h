#pragma once

#include "TestKind.h"

class KadReferenceTables;
class QWidget;

// A guided test of a stored person: the protocol's pre-settings dialog and,
// when it is confirmed, the protocol's test window, both modal. The WHO
// window's powers come from tables (the program's reference tables). Returns
// the ID of the stored test, or -1 when none was stored.
int RunGuidedTest(TestKind kind, int personId, const KadReferenceTables &tables, QWidget *parent);

// Whether the guided run of a test kind is part of the program.
bool GuidedTestAvailable(TestKind kind);
