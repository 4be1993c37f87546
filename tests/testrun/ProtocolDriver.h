#pragma once

// Drives a test protocol through the steady clock of a fixed clock: the clock
// is advanced to a given test time and the protocol asked to catch up.

#include "FixedClock.h"
#include "RecordingSink.h"
#include "TestProtocol.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ProtocolDriver {
public:
    explicit ProtocolDriver(FixedClock &clock) : clock_(clock) {}

    // Starts the protocol at the clock's present steady time.
    void Start(TestProtocol &p)
    {
        startMs_ = clock_.steadyMs();
        p.Start();
    }
    // Advances to test time minute:second (never backwards) and catches up.
    void RunTo(TestProtocol &p, int minute, int second)
    {
        const qint64 target = startMs_ + (minute * 60 + second) * 1000LL;
        if (target > clock_.steadyMs())
            clock_.advance(target - clock_.steadyMs());
        p.CatchUp();
    }
    // Types the heart rate of the protocol's current entry minute at m:05
    // and lets the entry window close at m:15.
    void Enter(TestProtocol &p, const QString &text)
    {
        const int m = p.EntryMinute();
        RunTo(p, m, 5);
        ASSERT_TRUE(p.EntryOpen()) << "entry of minute " << m;
        p.SetEntryText(text);
        RunTo(p, m, 15);
    }
    void Enter(TestProtocol &p, int hr) { Enter(p, QString::number(hr)); }

private:
    FixedClock &clock_;
    qint64 startMs_ = 0;
};

// A protocol of kind P driven by a fixed clock, with its messages recorded,
// its ends counted and the number of messages seen when it stopped.
template <class P>
class ProtocolRun : public ::testing::Test {
protected:
    // Makes the protocol from the arguments and starts it.
    template <class... Args>
    void Begin(Args &&...args)
    {
        protocol = std::make_unique<P>(std::forward<Args>(args)...);
        protocol->Finished = [this] { ++finished; };
        protocol->Stopped = [this] { messagesWhenStopped.push_back(sink.messages.size()); };
        drive.Start(*protocol);
    }
    void EnterAll(const std::vector<int> &rates)
    {
        for (int hr : rates)
            drive.Enter(*protocol, hr);
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    RecordingSink sink;
    ProtocolDriver drive{clock};
    std::unique_ptr<P> protocol;
    int finished = 0;
    std::vector<size_t> messagesWhenStopped;
};
