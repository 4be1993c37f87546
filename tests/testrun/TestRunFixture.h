#pragma once

// A started main window with one person selected, a fixed clock and recorded
// sounds; the modal windows of a guided test are answered by scripts.

#include "../app/BrowserFixture.h"

#include "Astrandtestform.h"
#include "FixedClock.h"
#include "Newtestinfo.h"
#include "Presettingsform.h"
#include "RecordingSound.h"
#include "TestControls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <vector>

class TestRunFixture : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        group = addGroup("Runners");
        CKadPerson p(group);
        p.SetLastName("Berg");
        p.SetFirstName("Anna");
        p.SetSex(sex);
        p.SetWeight(80000);
        p.SetDateOfBirth(day(1985, 1, 10));
        person = dm().AddPerson(p);
        ASSERT_NE(person, nullptr);
        personId = person->GetID();
        form->SelectionChanged(nullptr, person);
        onDialog = [this](QDialog &d) { return Answer(d); };
    }

    int Answer(QDialog &d)
    {
        if (auto *pre = dynamic_cast<TPreSettingsForm *>(&d)) {
            ++preSettingsShown;
            if (onPreSettings)
                onPreSettings(*pre);
            pre->ContinueButton->click();
            return pre->result();
        }
        if (auto *info = dynamic_cast<TNewTestInfoForm *>(&d)) {
            info->SupervisorEdit->setText(QStringLiteral("Eva Lind"));
            info->AdditionalInfoMemo->setPlainText(QStringLiteral("after lunch"));
            return QDialog::Accepted;
        }
        if (auto *t = dynamic_cast<TAstrandTestForm *>(&d)) {
            window = t;
            if (onTestWindow)
                onTestWindow(*t);
            window = nullptr;
            return t->result();
        }
        return QDialog::Rejected;
    }

    // Moves the fixed clock to test time m:s (counted from "Start") and lets
    // the window's timer catch up.
    void At(TTestForm &w, int m, int s)
    {
        const qint64 target = startMs + (m * 60 + s) * 1000LL;
        if (target > clock.steadyMs())
            clock.advance(target - clock.steadyMs());
        w.ClockTimerTimer();
    }
    void Start(TTestForm &w)
    {
        startMs = clock.steadyMs();
        w.findChild<QPushButton *>(QStringLiteral("ControlBitBtn"))->click();
    }
    // Types each heart rate in its minute's entry window.
    void EnterRates(TAstrandTestForm &w, const std::vector<int> &rates)
    {
        for (int hr : rates) {
            const int m = w.Astrand().EntryMinute();
            At(w, m, 3);
            ASSERT_TRUE(w.FirstRateEdit->isEnabled()) << "minute " << m;
            w.FirstRateEdit->setText(QString::number(hr));
            At(w, m, 15);
        }
    }
    // The script of a whole steady test at 600 kpm/min.
    void SteadyRun(TAstrandTestForm &w)
    {
        Start(w);
        At(w, 0, 20);
        w.WorkloadRadioGroup->ClickItem(2);
        EnterRates(w, {120, 125, 128, 129, 130, 134});
    }
    int StoredAstrandRows() { return scalarInt(std::string("SELECT COUNT(*) FROM ") + CKadAstrandDataCtrl::TableName); }

    std::string sex = "M";
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    RecordingSound sound;
    CKadGroup *group = nullptr;
    CKadPerson *person = nullptr;
    int personId = -1;
    qint64 startMs = 0;
    int preSettingsShown = 0;
    TAstrandTestForm *window = nullptr;
    std::function<void(TPreSettingsForm &)> onPreSettings;
    std::function<void(TAstrandTestForm &)> onTestWindow;
};
