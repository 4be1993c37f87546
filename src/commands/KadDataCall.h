#pragma once
// The commands' one way into the data manager: whatever the data manager
// tells the user while it writes (a record changed elsewhere, a refusal, a
// failed write) is collected as problems, in order, instead of being shown
// while the command is only half done. The window that asked the command
// tells them once it has returned.

#include "KadProblem.h"
#include "Notify.h"

#include <utility>

class KadDataCall final : public Notify::Sink {
public:
    explicit KadDataCall(KadWarnings &into) : into_(into), previous_(Notify::sink()) { Notify::setSink(this); }
    ~KadDataCall() override { Notify::setSink(previous_); }
    KadDataCall(const KadDataCall &) = delete;
    KadDataCall &operator=(const KadDataCall &) = delete;

    void show(const std::string &text, const std::string &caption, Notify::Icon icon) override;
    // The data manager asks nothing; a question would go on to the user.
    bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override;

    // Runs f (a data manager call) with its messages collected into `into`.
    template <class F>
    static decltype(auto) Run(KadWarnings &into, F &&f)
    {
        const KadDataCall collect(into);
        return std::forward<F>(f)();
    }

private:
    KadWarnings &into_;
    Notify::Sink *previous_;
};
