#pragma once

// A started main window with one person selected, a fixed clock and recorded
// sounds; the modal windows of a guided test are answered by scripts.

#include "../app/BrowserFixture.h"

#include "Astrandtestform.h"
#include "BusyWaitForm.h"
#include "FixedClock.h"
#include "Newtestinfo.h"
#include "Presettingsform.h"
#include "RecordingSound.h"
#include "TestControls.h"
#include "WHOTestForm.h"
#include "YMCATestForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

// Answers the retry question after running a repair.
class RepairingSink : public RecordingSink {
public:
    bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override
    {
        if (repair)
            repair();
        return RecordingSink::askYesNo(text, caption, icon);
    }
    std::function<void()> repair;
};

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
            if (onTestInfo)
                onTestInfo();
            return QDialog::Accepted;
        }
        if (auto *wait = dynamic_cast<TBusyWaitForm *>(&d)) {
            ++busyWaitsShown;
            return onBusyWait ? onBusyWait(*wait) : wait->exec();
        }
        if (auto *t = dynamic_cast<TWHOTestForm *>(&d)) {
            if (onWhoWindow)
                onWhoWindow(*t);
            return t->result();
        }
        if (auto *t = dynamic_cast<TYMCATestForm *>(&d)) {
            if (onYmcaWindow)
                onYmcaWindow(*t);
            return t->result();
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
    // Types the workload of the current WHO level during its choice and
    // lets the choice close.
    void ChooseWhoWorkload(TWHOTestForm &w, int watts)
    {
        const int level = w.Who().CurrentLevel();
        const int m = level == 1 ? 0 : 4 * (level - 1);
        const int s = level == 1 ? 30 : 45;
        At(w, m, s - 10);
        ASSERT_TRUE(w.WorkloadEdit->isEnabled()) << "level " << level;
        w.WorkloadEdit->setText(QString::number(watts));
        At(w, m, s);
    }
    // Types the heart rate of the current entry of a WHO or YMCA window.
    void EnterRate(TTestForm &w, QLineEdit *rateEdit, int hr)
    {
        const int m = w.Protocol().EntryMinute();
        At(w, m, 5);
        ASSERT_TRUE(rateEdit->isEnabled()) << "minute " << m;
        rateEdit->setText(QString::number(hr));
        At(w, m, 15);
    }
    // A whole WHO test of the person (41 years, 80 kg: 70-100, 95-135, 120-165 W).
    void WhoRun(TWHOTestForm &w)
    {
        Start(w);
        const int powers[] = {80, 110, 140};
        const int rates[] = {120, 138, 156};
        for (int i = 0; i < 3; ++i) {
            ChooseWhoWorkload(w, powers[i]);
            EnterRate(w, w.RateEdit, rates[i]);
        }
    }
    void YmcaRun(TYMCATestForm &w, const std::vector<int> &rates)
    {
        Start(w);
        for (int hr : rates)
            EnterRate(w, w.RateEdit, hr);
    }
    // "Abort" during a run, answering its question with Yes.
    void AbortRun(TTestForm &w)
    {
        sink.answers.push_back(true);
        w.AbortBitBtn->click();
    }
    // Shows the window and makes it the active one, so that the keyboard
    // reaches its focused field as a person's typing does.
    void ShowActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << "the test window did not become active";
    }
    // Types text as keys into whatever has the keyboard focus.
    void TypeIntoFocus(const QString &text)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
        QTest::keyClicks(focus, text);
    }
    int StoredRows(const char *table) { return scalarInt(std::string("SELECT COUNT(*) FROM ") + table); }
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
    std::function<void(TWHOTestForm &)> onWhoWindow;
    std::function<void(TYMCATestForm &)> onYmcaWindow;
    // While the new-test information dialog is open.
    std::function<void()> onTestInfo;
    // The window that waits for the other program; without a script it
    // runs for real.
    std::function<int(TBusyWaitForm &)> onBusyWait;
    int busyWaitsShown = 0;
};
