#pragma once
// What a layer below the windows hands back instead of showing it: the text a
// window (or the command line, in its own words) tells the user, and how
// grave it is. The layers below never open a message box themselves.

#include "Notify.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct KadProblem {
    std::string text;
    Notify::Icon icon = Notify::Icon::Error;
    std::string caption; // empty: the program's own caption

    bool operator==(const KadProblem &) const = default;
};

// Nothing went wrong, or one problem.
class KadStatus {
public:
    KadStatus() = default;
    KadStatus(KadProblem p) : problem_(std::move(p)) {}
    static KadStatus Error(std::string text) { return KadProblem{std::move(text), Notify::Icon::Error, {}}; }
    static KadStatus Warning(std::string text) { return KadProblem{std::move(text), Notify::Icon::Warning, {}}; }

    bool ok() const { return !problem_; }
    explicit operator bool() const { return ok(); }
    const KadProblem &problem() const { return *problem_; }

private:
    std::optional<KadProblem> problem_;
};

// A value, or the problem that kept it from being made.
template <class T>
class KadExpected {
public:
    KadExpected(T value) : v_(std::move(value)) {}
    KadExpected(KadProblem p) : v_(std::move(p)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<0>(v_); }
    const T &value() const { return std::get<0>(v_); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    const KadProblem &problem() const { return std::get<1>(v_); }
    KadStatus status() const { return ok() ? KadStatus() : KadStatus(problem()); }

private:
    std::variant<T, KadProblem> v_;
};

// Warnings collected while work goes on (rows left out, a table not used):
// the caller tells them once the work is done.
class KadWarnings {
public:
    void add(KadProblem p) { list_.push_back(std::move(p)); }
    void add(const KadStatus &s)
    {
        if (!s.ok())
            list_.push_back(s.problem());
    }
    void append(const KadWarnings &other) { list_.insert(list_.end(), other.list_.begin(), other.list_.end()); }
    bool empty() const { return list_.empty(); }
    const std::vector<KadProblem> &list() const { return list_; }
    std::vector<KadProblem> take() { return std::exchange(list_, {}); }

private:
    std::vector<KadProblem> list_;
};

namespace Notify {
// Tells a problem handed back by a lower layer, as that layer once showed it
// itself: its text and icon, under its caption or the program's own.
inline void show(const KadProblem &p)
{
    show(p.text, p.caption.empty() ? applicationTitle() : p.caption, p.icon);
}

// Every problem of the list, one box each, in the order they came.
inline void show(const KadWarnings &problems)
{
    for (const KadProblem &p : problems.list())
        show(p);
}
} // namespace Notify
