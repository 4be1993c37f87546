#pragma once

class QWidget;

// A guided test of a stored person: the protocol's pre-settings dialog and,
// when it is confirmed, the protocol's test window, both modal. kind: 0
// Astrand, 1 WHO, 2 YMCA. Returns the ID of the stored test, or -1 when
// none was stored.
int RunGuidedTest(int kind, int personId, QWidget *parent);

// Whether the guided run of a test kind is part of the program.
bool GuidedTestAvailable(int kind);
