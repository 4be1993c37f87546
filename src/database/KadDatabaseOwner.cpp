#include "KadDatabaseOwner.h"

#include "Kadbdatamanager.h"
#include "Kaddatabase.h"

#include <QCoreApplication>

namespace {
KadDatabaseOwner *workingOwner = nullptr;
}

KadDatabaseOwner::KadDatabaseOwner(CKadBDataManager &manager) : manager_(manager)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { ReloadIfChanged(); });
    if (&manager_ == &CKadBDataManager::Instance() && !workingOwner) {
        workingOwner = this;
        Notify::setModalGuard(this);
    }
}

KadDatabaseOwner::~KadDatabaseOwner()
{
    timer_.stop();
    if (database_ && manager_.GetDatabase() == database_.get())
        manager_.SetDatabase(nullptr);
    if (workingOwner == this) {
        workingOwner = nullptr;
        if (Notify::modalGuard() == this)
            Notify::setModalGuard(nullptr);
    }
}

KadDatabaseOwner *KadDatabaseOwner::Working() { return workingOwner; }

bool KadDatabaseOwner::Open(const std::string &path, std::string *why, bool waitWhenBusy)
{
    auto opened = std::make_unique<CKadDatabase_BDE>(WorkingName);
    opened->SetOpenWaits(waitWhenBusy);
    lastOpenBusy_ = false;
    if (!opened->Open(path)) {
        lastOpenBusy_ = opened->OpenFoundBusy();
        if (why)
            *why = opened->LastError().empty() ? std::string("not a usable database") : opened->LastError();
        return false;
    }
    CKadDatabase_BDE *previous = manager_.GetDatabase();
    const ScopedReloadPause pause(*this);
    if (!manager_.SetDatabase(opened.get())) {
        if (why)
            *why = "the tables cannot be read";
        manager_.SetDatabase(previous);
        return false;
    }
    // The manager has let go of the old file; it may close now.
    database_ = std::move(opened);
    counterReported_ = false;
    missingReloaded_ = false;
    NoteLoaded();
    return true;
}

bool KadDatabaseOwner::Reload()
{
    CKadDatabase_BDE *db = manager_.GetDatabase();
    const ScopedReloadPause pause(*this);
    const bool read = db && manager_.SetDatabase(db);
    NoteLoaded();
    return read;
}

void KadDatabaseOwner::NoteLoaded()
{
    CKadDatabase_BDE *db = manager_.GetDatabase();
    loadedDataVersion_ = db ? db->DataVersion() : std::nullopt;
}

bool KadDatabaseOwner::UnchangedSinceLoad(CKadDatabase_BDE &db)
{
    const CKadDatabase_BDE::CounterState state = db.ChangeCounterState();
    if (state == CKadDatabase_BDE::CounterState::Usable) {
        counterReported_ = false;
        missingReloaded_ = false;
        return db.IsUnchanged();
    }
    // A load puts a missing counter in place where the tables were there
    // already (a new file gets it at its second load): read once more.
    if (state == CKadDatabase_BDE::CounterState::Missing && !missingReloaded_) {
        missingReloaded_ = true;
        db.IsUnchanged(); // the count starts again where the new counter does, at 0
        return false;
    }
    // A counter that cannot move tells nothing: the file's data version says
    // instead whether another program has written since the load.
    if (!counterReported_) {
        counterReported_ = true;
        KadProblem warning{CounterText(db.GetPath(), state), Notify::Icon::Warning, {}};
        if (tellWarning_)
            tellWarning_(warning);
        else
            warnings_.add(std::move(warning));
    }
    const std::optional<long long> version = db.DataVersion();
    return version && version == loadedDataVersion_;
}

std::string KadDatabaseOwner::CounterText(const std::string &path, CKadDatabase_BDE::CounterState state)
{
    const char *why = state == CKadDatabase_BDE::CounterState::Missing   ? "it is missing"
                      : state == CKadDatabase_BDE::CounterState::NoValue ? "it holds no value"
                                                                         : "it is not a table";
    return QCoreApplication::translate("KadDatabaseOwner",
                                       "The change counter of the database %1 cannot be used (%2). The data are "
                                       "read again whenever the file changes.")
        .arg(QString::fromStdString(path), QCoreApplication::translate("KadDatabaseOwner", why))
        .toStdString();
}

bool KadDatabaseOwner::ReloadIfChanged()
{
    if (Paused()) {
        pending_ = true;
        return false;
    }
    pending_ = false;
    CKadDatabase_BDE *db = manager_.GetDatabase();
    if (!db)
        return false;
    // The step never waits for the other program, which would freeze the
    // window for as long as it holds the file: it looks again at the next.
    if (db->ReadBlocked())
        return false;
    // A change that found its record replaced or gone wants the model read
    // again even when the other program's write was not counted.
    const bool unchanged = UnchangedSinceLoad(*db);
    if (unchanged && !manager_.ReloadWanted())
        return false;
    {
        // The hooks and the load may show messages; no reload runs inside.
        const ScopedReloadPause pause(*this);
        if (beforeReload_)
            beforeReload_();
        manager_.SetDatabase(db);
        NoteLoaded();
        ++changeReloads_;
        if (afterReload_)
            afterReload_();
    }
    return true;
}

void KadDatabaseOwner::SetReloadHooks(std::function<void()> beforeReload, std::function<void()> afterReload)
{
    beforeReload_ = std::move(beforeReload);
    afterReload_ = std::move(afterReload);
}

void KadDatabaseOwner::SetWarningHook(std::function<void(const KadProblem &)> tell) { tellWarning_ = std::move(tell); }

void KadDatabaseOwner::Pause()
{
    if (pauses_++ == 0) {
        timerWasOn_ = timer_.isActive();
        timer_.stop();
    }
}

void KadDatabaseOwner::Resume()
{
    if (pauses_ == 0 || --pauses_ > 0)
        return;
    if (timerWasOn_)
        timer_.start();
    if (pending_)
        ReloadIfChanged();
}

void KadDatabaseOwner::opened() { Pause(); }

void KadDatabaseOwner::closed()
{
    if (!pending_) {
        Resume();
        return;
    }
    // A reload was asked for while the box was open: it waits behind
    // whatever the box's operation still does, until control is back in the
    // main event loop. The timer of this owner is the context, so nothing
    // runs after the owner is gone.
    QTimer::singleShot(0, &timer_, [this] { Resume(); });
}

ScopedReloadPause::ScopedReloadPause(KadDatabaseOwner *owner) : owner_(owner)
{
    if (owner_)
        owner_->Pause();
}

ScopedReloadPause::~ScopedReloadPause()
{
    if (owner_)
        owner_->Resume();
}

ScopedReloadPause::ScopedReloadPause(ScopedReloadPause &&other) noexcept : owner_(other.owner_)
{
    other.owner_ = nullptr;
}
