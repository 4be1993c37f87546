#pragma once

#include "KadReferenceTables.h"
#include "TestKind.h"

class QWidget;
class TAnalyzeForm;

// Opens the analysis window of a stored test of the kind, found by its ID in
// the data manager. The window takes copies of
// the test and of the person, is shown 72 pixels below its designed place
// and frees itself when closed. The browser's "Analyze Test" and the end of
// a guided test run come here. Returns null when the test is not (or no
// longer) stored. The window classifies by classes (the program's tables).
TAnalyzeForm *OpenAnalysisWindow(TestKind kind, int testId, QWidget *owner, KadReferenceTables::Shared classes);

// Creates the window without showing it (for tests and screenshots).
TAnalyzeForm *CreateAnalysisWindow(TestKind kind, int testId, QWidget *owner, KadReferenceTables::Shared classes);
