#include "KadDatabaseOwner.h"

#include "Kadbdatamanager.h"
#include "Kaddatabase.h"

namespace {
KadDatabaseOwner *workingOwner = nullptr;
}

KadDatabaseOwner::KadDatabaseOwner(CKadBDataManager &manager) : manager_(manager)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { ReloadIfChanged(); });
    if (&manager_ == &CKadBDataManager::Instance() && !workingOwner)
        workingOwner = this;
}

KadDatabaseOwner::~KadDatabaseOwner()
{
    timer_.stop();
    if (database_ && manager_.GetDatabase() == database_.get())
        manager_.SetDatabase(nullptr);
    if (workingOwner == this)
        workingOwner = nullptr;
}

KadDatabaseOwner *KadDatabaseOwner::Working() { return workingOwner; }

bool KadDatabaseOwner::Open(const std::string &path, std::string *why)
{
    auto opened = std::make_unique<CKadDatabase_BDE>(WorkingName);
    if (!opened->Open(path)) {
        if (why)
            *why = opened->LastError().empty() ? std::string("not a usable database") : opened->LastError();
        return false;
    }
    CKadDatabase_BDE *previous = manager_.GetDatabase();
    if (!manager_.SetDatabase(opened.get())) {
        if (why)
            *why = "the tables cannot be read";
        manager_.SetDatabase(previous);
        return false;
    }
    // The manager has let go of the old file; it may close now.
    database_ = std::move(opened);
    return true;
}

bool KadDatabaseOwner::Reload()
{
    CKadDatabase_BDE *db = manager_.GetDatabase();
    return db && manager_.SetDatabase(db);
}

bool KadDatabaseOwner::ReloadIfChanged()
{
    if (Paused()) {
        pending_ = true;
        return false;
    }
    pending_ = false;
    CKadDatabase_BDE *db = manager_.GetDatabase();
    if (!db || db->IsUnchanged())
        return false;
    if (beforeReload_)
        beforeReload_();
    manager_.SetDatabase(db);
    ++changeReloads_;
    if (afterReload_)
        afterReload_();
    return true;
}

void KadDatabaseOwner::SetReloadHooks(std::function<void()> beforeReload, std::function<void()> afterReload)
{
    beforeReload_ = std::move(beforeReload);
    afterReload_ = std::move(afterReload);
}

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
