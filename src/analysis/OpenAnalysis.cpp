#include "OpenAnalysis.h"

#include "Astrandanalyzeform.h"
#include "CKadHrCurveDataCtrl.h"
#include "Kadbdatamanager.h"
#include "Whoanalyzeform.h"
#include "Ymcaanalyzeform.h"

#include <QWidget>

TAnalyzeForm *CreateAnalysisWindow(int kind, int testId, QWidget *owner)
{
    CKadBDataManager &dm = CKadBDataManager::Instance();
    switch (kind) {
    case 0:
        if (const CKadAstrand *t = dm.FindAstrandTestById(testId)) {
            auto *w = new TAstrandAnalyzeForm(owner, *t, AnalysisPerson::From(t->GetPerson()));
            w->SetCurve(CKadHrCurveDataCtrl(dm.GetDatabase()).Read(TestKind::Astrand, testId, t->GetCreated()));
            return w;
        }
        break;
    case 1:
        if (const CKadWHO *t = dm.FindWHOTestById(testId))
            return new TWHOAnalyzeForm(owner, *t, AnalysisPerson::From(t->GetPerson()));
        break;
    case 2:
        if (const CKadYMCA *t = dm.FindYMCATestById(testId))
            return new TYMCAAnalyzeForm(owner, *t, AnalysisPerson::From(t->GetPerson()));
        break;
    default:
        break;
    }
    return nullptr;
}

TAnalyzeForm *OpenAnalysisWindow(int kind, int testId, QWidget *owner)
{
    TAnalyzeForm *w = CreateAnalysisWindow(kind, testId, owner);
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
