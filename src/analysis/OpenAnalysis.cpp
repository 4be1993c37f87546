#include "OpenAnalysis.h"

#include "Astrandanalyzeform.h"
#include "KadTestKind.h"
#include "Kadbdatamanager.h"
#include "KadProblem.h"
#include "Whoanalyzeform.h"
#include "Ymcaanalyzeform.h"

#include <QWidget>

namespace {

// The window of a stored test of one kind, or null when the manager has no
// such test.
template <class Form, class Test, Test *(CKadBDataManager::*Find)(int)>
TAnalyzeForm *windowOf(CKadBDataManager &dm, int testId, QWidget *owner, KadReferenceTables::Shared classes)
{
    if (const Test *t = (dm.*Find)(testId))
        return new Form(owner, *t, AnalysisPerson::From(t->GetPerson()), std::move(classes));
    return nullptr;
}

// The Astrand window also draws the strap's curve of the run, when one was stored.
TAnalyzeForm *astrandWindow(CKadBDataManager &dm, int testId, QWidget *owner, KadReferenceTables::Shared classes)
{
    const CKadAstrand *t = dm.FindAstrandTestById(testId);
    if (!t)
        return nullptr;
    auto *w = new TAstrandAnalyzeForm(owner, *t, AnalysisPerson::From(t->GetPerson()), std::move(classes));
    KadWarnings warnings;
    HeartRateCurve curve = AstrandAnalysis::StoredCurve(dm, *t, warnings);
    Notify::show(warnings);
    w->SetCurve(std::move(curve));
    return w;
}

struct AnalysisWindowKind {
    TestKind Kind;
    TAnalyzeForm *(*Create)(CKadBDataManager &dm, int testId, QWidget *owner, KadReferenceTables::Shared classes);
};

constexpr AnalysisWindowKind kAnalysisWindows[] = {
    {TestKind::Astrand, &astrandWindow},
    {TestKind::WHO, &windowOf<TWHOAnalyzeForm, CKadWHO, &CKadBDataManager::FindWHOTestById>},
    {TestKind::YMCA, &windowOf<TYMCAAnalyzeForm, CKadYMCA, &CKadBDataManager::FindYMCATestById>},
};
static_assert(KindRowsInOrder(kAnalysisWindows), "one row per TestKind, in the enum's order");

} // namespace

TAnalyzeForm *CreateAnalysisWindow(TestKind kind, int testId, QWidget *owner, KadReferenceTables::Shared classes)
{
    for (const AnalysisWindowKind &w : kAnalysisWindows)
        if (w.Kind == kind)
            return w.Create(CKadBDataManager::Instance(), testId, owner, std::move(classes));
    return nullptr;
}

TAnalyzeForm *OpenAnalysisWindow(TestKind kind, int testId, QWidget *owner, KadReferenceTables::Shared classes)
{
    TAnalyzeForm *w = CreateAnalysisWindow(kind, testId, owner, std::move(classes));
    if (!w)
        return nullptr;
    // Over the middle of the main window, 72 pixels lower, so that the
    // browser's list stays in sight above it.
    if (QWidget *main = owner ? owner->window() : nullptr)
        w->move(main->geometry().center() - w->rect().center() + QPoint(0, 72));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
