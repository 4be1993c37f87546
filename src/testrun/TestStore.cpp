/*
 * Writes a finished test in a loop that repeats until the test is stored, the person has gone or
 * the user gives it up. Each round looks the person up again, compares the creation time and hands
 * the person to the caller's write, then acts on its result: Busy waits in a modal window that
 * polls a non-waiting write transaction, and Failed asks whether to retry.
 */
#include "TestStore.h"

#include "BusyWaitForm.h"
#include "DialogRunner.h"
#include "KadProblem.h"
#include "Notify.h"

namespace TestStore {

std::string PersonGoneText()
{
    return "The test cannot be saved: the person no longer exists in the database.";
}

std::string RetryQuestionText() { return "The test could not be saved. Do you want to try again?"; }

std::string BusyText()
{
    return "The database is in use by another program.\n\nThe test is kept and is saved as soon as the "
           "database is free. Cancel gives the test up.";
}

bool WaitUntilFree(const std::string &text, QWidget *parent)
{
    const auto free = [] {
        // NoWait makes the probe return at once instead of blocking while another program holds
        // the lock.
        KadStore::WriteTransaction probe(CKadBDataManager::Instance().GetDatabase(), KadStore::LockWait::NoWait);
        // Any other failure is for the write itself to report.
        return probe.isOpen() || !probe.busy();
    };
    if (free())
        return true;
    // The form gets the probe to check again while it waits; only Accepted lets the loop continue.
    TBusyWaitForm form(QString::fromStdString(text), free, parent);
    return DialogRunner::exec(form) == QDialog::Accepted;
}

Outcome Store(int personId, TDateTime personCreated, const Write &write, QWidget *parent)
{
    for (;;) {
        const CKadPerson *person = CKadBDataManager::Instance().FindPersonById(personId);
        // A different Created under the same ID counts as gone, like a missing person.
        if (!person || person->GetCreated() != personCreated) {
            Notify::show(PersonGoneText(), Notify::applicationTitle(), Notify::Icon::Error);
            return Outcome::PersonGone;
        }
        const CKadBDataManager::AddOutcome written = write(*person);
        // The problem is shown before the result is acted on, so a Busy or Failed round first
        // tells its reason.
        if (!written.problem.ok())
            Notify::show(written.problem.problem());
        // Busy and Failed loop back and look the person up again, since it may have gone while the
        // user waited.
        switch (written.result) {
        case CKadBDataManager::AddResult::Stored:
            return Outcome::Stored;
        case CKadBDataManager::AddResult::PersonGone:
            return Outcome::PersonGone;
        case CKadBDataManager::AddResult::Busy:
            if (!WaitUntilFree(BusyText(), parent))
                return Outcome::Discarded;
            break;
        case CKadBDataManager::AddResult::Failed:
            if (!Notify::askYesNo(RetryQuestionText(), Notify::Icon::Question))
                return Outcome::Discarded;
            break;
        }
    }
}

} // namespace TestStore
