#pragma once

#include "Ckadperson.h"
#include "KadDateTime.h"

#include <functional>
#include <string>

// Stores a finished test. The data manager may have been reloaded while the
// test ran (the sibling program wrote), so the person is looked up again by
// ID; a failed write is not the end of the test: the user is asked whether
// to try again, and only "No" gives it up.
namespace TestStore {

enum class Outcome { Stored, PersonGone, Discarded };

// write stores the test for the person found and returns false on failure
// (the database layer has shown the reason).
Outcome Store(int personId, const std::function<bool(const CKadPerson &person)> &write);

// Stores a finished guided test: a copy of result dated now, for the person
// found again, with the texts of the information dialog; with
// weightOfPerson also the person's weight in whole kilograms. add writes
// the copy. Returns the stored test's ID, -1 when nothing was stored.
template <class Test, class Add>
int StoreTest(int personId, const Test &result, const std::string &additionalInfo, const std::string &supervisor,
              bool weightOfPerson, Add add)
{
    int id = -1;
    Store(personId, [&](const CKadPerson &person) {
        Test test = result;
        test.SetCreated(KadDateTime::Now());
        test.SetPerson(&person);
        test.SetSupervisor(supervisor);
        test.SetAdditionalInfo(additionalInfo);
        if (weightOfPerson)
            test.SetPersonWeight(person.GetWeight() / 1000);
        if (!add(test))
            return false;
        id = test.GetID();
        return true;
    });
    return id;
}

std::string PersonGoneText();
std::string RetryQuestionText();

} // namespace TestStore
