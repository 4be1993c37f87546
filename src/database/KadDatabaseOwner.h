#pragma once

#include "KadProblem.h"
#include "Kaddatabase.h"
#include "Notify.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class CKadBDataManager;

// The one owner of the working database file. It opens a file and hands it
// to the data manager, swaps it for another (a file that cannot be used
// leaves the open one in place), reads the model again, and drives the
// refresh timer that reloads the model when the other program has written.
// The data manager only borrows the database; it is closed here, after the
// manager has let go of it.
//
// Reloads replace every record, so code that must not see its records
// vanish (a dialog on a record, a copy, a guided test) holds a
// ScopedReloadPause: while any pause is held the timer is off, and a reload
// asked for meanwhile runs when the last pause ends.
//
// The working owner also guards every message box and dialog (see
// Notify::ModalGuard): a box's event loop runs the timer while the operation
// that opened the box is only half done, so from its opening the reloads are
// held off. When a reload was asked for meanwhile, they are let go only once
// control is back in the main event loop, that is after the operation has
// returned, and the reload runs then; otherwise at once.
class KadDatabaseOwner : private Notify::ModalGuard {
public:
    // How the working database names itself.
    static constexpr const char *WorkingName = "Kad Database v.3.0";

    explicit KadDatabaseOwner(CKadBDataManager &manager);
    // The manager lets go of the database before it is closed.
    ~KadDatabaseOwner();
    KadDatabaseOwner(const KadDatabaseOwner &) = delete;
    KadDatabaseOwner &operator=(const KadDatabaseOwner &) = delete;

    // The owner of the process-wide data manager's database, or null while
    // there is none (for code far from the main window that must pause
    // reloads, such as a message box inside an operation).
    static KadDatabaseOwner *Working();

    // Opens path and makes it the manager's database; the file open before
    // is closed. When path cannot be opened as a usable database nothing
    // changes (the manager keeps its model and file) and why, when given,
    // receives the reason.
    // Without waitWhenBusy a file another program holds locked fails at
    // once, and LastOpenBusy says so.
    bool Open(const std::string &path, std::string *why = nullptr, bool waitWhenBusy = true);
    // Whether the last Open failed only because another program holds the
    // file locked.
    bool LastOpenBusy() const { return lastOpenBusy_; }
    // The file this owner opened last (null before the first Open).
    CKadDatabase_BDE *Database() const { return database_.get(); }
    CKadBDataManager &Manager() const { return manager_; }

    // Reads the whole model again from the manager's file. False when the
    // manager has no usable database. No other reload runs inside one (its
    // messages may open boxes); one asked for meanwhile follows it.
    bool Reload();

    // The refresh timer's step: reloads when the other program has written
    // since the last load (or the manager found a record of its model gone
    // from the file), calling beforeReload and afterReload around it. The
    // file's change counter tells whether it has; a counter that cannot move
    // (NULL, no row, not a table) is reported once, and the step then goes
    // by the file's data version, which moves with every write of another
    // connection. It never waits: while another program holds the file so
    // that it cannot be read, it looks again at the next step
    // (the window notes its selection and rebuilds its views). While paused
    // it only notes the request. True when it reloaded.
    bool ReloadIfChanged();
    void SetReloadHooks(std::function<void()> beforeReload, std::function<void()> afterReload);
    // Where the refresh step hands a warning (a change counter that cannot
    // be used) at the moment it finds it: the window tells it. Without a
    // hook the warnings are kept for TakeWarnings.
    void SetWarningHook(std::function<void(const KadProblem &)> tell);
    KadWarnings TakeWarnings() { return std::exchange(warnings_, {}); }
    // Reloads made by ReloadIfChanged.
    int ChangeReloads() const { return changeReloads_; }

    // The refresh timer; its timeout is ReloadIfChanged. The window sets the
    // interval and starts it.
    QTimer &RefreshTimer() { return timer_; }

    bool Paused() const { return pauses_ > 0; }
    bool ReloadPending() const { return pending_; }

private:
    friend class ScopedReloadPause;
    void Pause();
    void Resume();
    // Notes the file's data version after a load.
    void NoteLoaded();
    // Whether nothing was written by another program since the last load.
    bool UnchangedSinceLoad(CKadDatabase_BDE &db);
    static std::string CounterText(const std::string &path, CKadDatabase_BDE::CounterState state);
    void opened() override;
    void closed() override;

    CKadBDataManager &manager_;
    std::unique_ptr<CKadDatabase_BDE> database_;
    QTimer timer_;
    std::function<void()> beforeReload_;
    std::function<void()> afterReload_;
    std::function<void(const KadProblem &)> tellWarning_;
    KadWarnings warnings_;
    int pauses_ = 0;
    bool timerWasOn_ = false;
    bool pending_ = false;
    int changeReloads_ = 0;
    bool lastOpenBusy_ = false;
    std::optional<long long> loadedDataVersion_;
    bool counterReported_ = false;
    bool missingReloaded_ = false;
};

// Holds the refresh timer's reloads off for its lifetime (nested pauses
// count; the last to end lets the timer run again and makes the reload that
// was asked for meanwhile). A null owner pauses nothing. Movable, so that a
// pause can be handed to whoever lives longer.
class ScopedReloadPause {
public:
    explicit ScopedReloadPause(KadDatabaseOwner *owner);
    explicit ScopedReloadPause(KadDatabaseOwner &owner) : ScopedReloadPause(&owner) {}
    ~ScopedReloadPause();
    ScopedReloadPause(ScopedReloadPause &&other) noexcept;
    ScopedReloadPause &operator=(ScopedReloadPause &&) = delete;
    ScopedReloadPause(const ScopedReloadPause &) = delete;
    ScopedReloadPause &operator=(const ScopedReloadPause &) = delete;

private:
    KadDatabaseOwner *owner_;
};
