// The window of a running test: "Abort" asks before it throws a running
// test away, Escape never ends one, the window keeps its size and fits the
// screen, and the grid keeps the current minute in view.

#include "TestRunFixture.h"

#include "MessageBoxSink.h"
#include "ParamNames.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Answers the next message box that opens with its button b, once it is
// shown, and notes how it looked.
struct BoxAnswer {
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool seen = false;
    QWidget *parent = nullptr;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

    void Arm(QObject *context)
    {
        auto *poll = new QTimer(context);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, context, [this, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            seen = true;
            parent = box->parentWidget();
            text = box->text();
            defaultButton = box->standardButton(box->defaultButton());
            box->button(button)->click();
        });
        poll->start();
    }
};

struct AbortCase {
    const char *what;
    bool started;
    QMessageBox::StandardButton answer; // NoButton: no question expected
};

class RunningWindowAbort : public TestRunFixture, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(RunningWindowAbort, AsksOnceTheTestRunsAndEscapeNeverEnds)
{
    const AbortCase &c = GetParam();
    // The program's own message boxes, answered as a person would.
    MessageBoxSink boxes;
    Notify::ScopedSink real(&boxes);
    BoxAnswer answer;
    answer.button = c.answer;
    int result = -1;
    bool visibleAfterAbort = false;
    QString timeBefore, timeAfter;
    int elapsedBefore = -1, elapsedAfter = -1;
    bool timerAfter = false;
    std::vector<int> rates;
    onTestWindow = [&](TAstrandTestForm &w) {
        ShowActive(w);
        if (c.started) {
            Start(w);
            At(w, 1, 5);
            TypeIntoFocus(QStringLiteral("126"));
        }
        // Escape, from the field that has the focus, neither asks nor ends.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(w.isVisible());
        EXPECT_FALSE(answer.seen);

        timeBefore = w.TimeEdit->text();
        elapsedBefore = w.Protocol().Clock().ElapsedSeconds();
        answer.Arm(&w);
        w.AbortBitBtn->click();
        // The question stands over the test window, not the main window.
        if (answer.seen) {
            EXPECT_EQ(answer.parent, &w);
        }
        visibleAfterAbort = w.isVisible();
        timeAfter = w.TimeEdit->text();
        elapsedAfter = w.Protocol().Clock().ElapsedSeconds();
        timerAfter = w.ClockTimer->isActive();
        result = w.result();
        if (visibleAfterAbort && c.started) {
            // The run goes on: the minute's heart rate is taken at its time.
            At(w, 1, 15);
            rates = w.Astrand().HeartRates();
            sink.answers.push_back(true);
            Notify::ScopedSink recorded(&sink);
            w.AbortBitBtn->click();
        }
    };
    form->TestCommand(TestKind::Astrand);

    EXPECT_EQ(answer.seen, c.answer != QMessageBox::NoButton);
    if (answer.seen) {
        EXPECT_EQ(answer.text.toStdString(), TTestForm::AbortQuestionText());
        EXPECT_EQ(answer.text.toStdString(), "Abort the running test? Nothing will be stored.");
        EXPECT_EQ(answer.defaultButton, QMessageBox::No);
    }
    const bool kept = c.answer == QMessageBox::No;
    EXPECT_EQ(visibleAfterAbort, kept);
    if (kept) {
        EXPECT_EQ(timeAfter, timeBefore);
        EXPECT_EQ(elapsedAfter, elapsedBefore);
        EXPECT_TRUE(timerAfter);
        EXPECT_EQ(rates, std::vector<int>{126});
    } else {
        EXPECT_EQ(result, TTestForm::AbortResult);
    }
    EXPECT_EQ(StoredAstrandRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Abort, RunningWindowAbort,
                         ::testing::Values(AbortCase{"before_start_closes_at_once", false, QMessageBox::NoButton},
                                           AbortCase{"running_no_goes_on", true, QMessageBox::No},
                                           AbortCase{"running_yes_stores_nothing", true, QMessageBox::Yes}),
                         NameByWhat());

class RunningWindowFit : public TestRunFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        TestRunFixture::SetUp();
        onTestWindow = [this](TAstrandTestForm &w) { Check(w); };
        onWhoWindow = [this](TWHOTestForm &w) { Check(w); };
        onYmcaWindow = [this](TYMCATestForm &w) { Check(w); };
    }

    // Every control a person uses can be scrolled into the window's view.
    void ExpectEveryControlReachable(TTestForm &w)
    {
        QList<QWidget *> controls;
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            controls << b;
        for (QLineEdit *e : w.findChildren<QLineEdit *>())
            controls << e;
        int reached = 0;
        for (QWidget *c : controls) {
            if (!c->isVisibleTo(&w) || !w.Page->widget()->isAncestorOf(c))
                continue;
            w.Page->ensureWidgetVisible(c, 0, 0);
            const QRect shown(c->mapTo(w.Page->viewport(), QPoint(0, 0)), c->size());
            EXPECT_TRUE(w.Page->viewport()->rect().contains(shown))
                << c->objectName().toStdString() << " at " << shown.x() << "," << shown.y();
            ++reached;
        }
        EXPECT_GE(reached, 3);
    }

    void Check(TTestForm &w)
    {
        ShowActive(w);
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(w.frameGeometry()))
            << "window " << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on "
            << screen.width() << "x" << screen.height();
        ExpectEveryControlReachable(w);
        // The page scrolls only when the screen has no more room for the
        // window (the window keeps 40 pixels for the window manager's frame).
        const bool scrolls = w.Page->verticalScrollBar()->isVisible();
        EXPECT_TRUE(!scrolls || w.height() + 40 >= screen.height())
            << "scrolls at " << w.width() << "x" << w.height() << " on " << screen.width() << "x" << screen.height();
        const QSize size = w.size();
        Start(w);
        // Through the first entries, the countdown bars, the texts and the
        // second level.
        for (int t = 1; t <= 5 * 60; ++t) {
            At(w, t / 60, t % 60);
            ASSERT_EQ(w.size(), size) << "at " << w.TimeEdit->text().toStdString();
            // Texts that change while the test runs neither widen the page
            // nor make it taller than the window (once the layout has run).
            QApplication::processEvents();
            ASSERT_FALSE(w.Page->horizontalScrollBar()->isVisible()) << "at " << w.TimeEdit->text().toStdString();
            ASSERT_EQ(w.Page->verticalScrollBar()->isVisible(), scrolls) << "at " << w.TimeEdit->text().toStdString();
        }
        ASSERT_TRUE(w.Protocol().Running());
        ExpectEveryControlReachable(w);
        EXPECT_TRUE(w.AbortBitBtn->isEnabled());
        AbortRun(w);
        checked = true;
    }

    bool checked = false;
};

TEST_P(RunningWindowFit, KeepsItsSizeAndFitsTheScreen)
{
    form->TestCommand(*KadTestKinds::FromCode(GetParam()));
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Window, RunningWindowFit, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return std::string(i.param == 0 ? "astrand" : i.param == 1 ? "who" : "ymca");
                         });

using RunningAstrandGrid = TestRunFixture;

TEST_F(RunningAstrandGrid, TheCurrentMinuteIsAlwaysInView)
{
    int minutes = 0;
    onTestWindow = [&](TAstrandTestForm &w) {
        ShowActive(w);
        Start(w);
        QTableWidget *grid = w.InfoStringGrid;
        // Never steady: the test goes on minute after minute.
        for (int m = 1; m <= 30; ++m) {
            At(w, m, 5);
            ASSERT_TRUE(w.FirstRateEdit->isEnabled()) << "minute " << m;
            const QRect row = grid->visualRect(grid->model()->index(m - 1, 0));
            EXPECT_TRUE(grid->viewport()->rect().contains(row)) << "minute " << m << " row at " << row.y();
            TypeIntoFocus(QString::number(m % 2 ? 120 : 140));
            At(w, m, 15);
            ++minutes;
        }
        // The grid shows fewer rows than the run has: it did scroll.
        EXPECT_LT(grid->viewport()->height(), 30 * grid->rowHeight(0));
        AbortRun(w);
    };
    form->TestCommand(TestKind::Astrand);
    EXPECT_EQ(minutes, 30);
}

} // namespace
