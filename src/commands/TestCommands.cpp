/*
 * Removes a stored test through the data manager, drops it from the optional container and
 * announces its person's tests as changed; a failed removal announces nothing.
 */
#include "TestCommands.h"

#include "Ckadperson.h"
#include "ContainerCommands.h"
#include "KadChanges.h"
#include "KadDataCall.h"
#include "Kadbdatamanager.h"

TestCommands::TestCommands(CKadBDataManager &dm, KadChanges &changes, ContainerCommands *container)
    : dm_(dm), changes_(changes), container_(container)
{
}

KadCommandResult TestCommands::RemoveTest(TestKind kind, KadRecordKey test)
{
    KadCommandResult r;
    const CKadBaseTest *stored = dm_.FindTestOfKind(kind, test.ID);
    // Read before the removal, while the test can still be found; -1 when the test or its person
    // is missing.
    const int personId = stored && stored->GetPerson() ? stored->GetPerson()->GetID() : -1;
    if (beforeWrite_)
        beforeWrite_();
    const bool ok = KadDataCall::Run(r.Problems, [&] { return dm_.RemoveTestOfKind(kind, test.ID, test.Created); });
    if (dm_.ReloadWanted())
        emit changes_.reset();
    if (!ok)
        return r;
    if (container_)
        container_->RemoveTest(kind, test.ID);
    r.Done = true;
    emit changes_.testsChanged(personId);
    return r;
}
