#pragma once
// Changes to stored tests a user makes from the browser: removing a test
// (with its strap curve), proven by the ID and Created of the row shown.

#include "KadCommandResult.h"
#include "KadRecordKey.h"
#include "TestKind.h"

#include <functional>

class CKadBDataManager;
class ContainerCommands;
class KadChanges;

class TestCommands {
public:
    // container (may be null) loses the entries of a removed test.
    TestCommands(CKadBDataManager &dm, KadChanges &changes, ContainerCommands *container = nullptr);

    // Runs just before each command writes (tests let the other program
    // write at that instant).
    void SetBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }

    // The stored test of the kind and key; announced as a change of its
    // person's tests. A test the other program removed or replaced under the
    // ID is left alone (KadStore::ChangedElsewhereText, reset()).
    KadCommandResult RemoveTest(TestKind kind, KadRecordKey test);

private:
    CKadBDataManager &dm_;
    KadChanges &changes_;
    ContainerCommands *container_;
    std::function<void()> beforeWrite_;
};
