#include "TestStore.h"

#include "Kadbdatamanager.h"
#include "Notify.h"

namespace TestStore {

std::string PersonGoneText()
{
    return "The test cannot be saved: the person no longer exists in the database.";
}

std::string RetryQuestionText() { return "The test could not be saved. Do you want to try again?"; }

Outcome Store(int personId, const std::function<bool(const CKadPerson &person)> &write)
{
    for (;;) {
        const CKadPerson *person = CKadBDataManager::Instance().FindPersonById(personId);
        if (!person) {
            Notify::show(PersonGoneText(), Notify::applicationTitle(), Notify::Icon::Error);
            return Outcome::PersonGone;
        }
        if (write(*person))
            return Outcome::Stored;
        if (!Notify::askYesNo(RetryQuestionText(), Notify::Icon::Question))
            return Outcome::Discarded;
    }
}

} // namespace TestStore
