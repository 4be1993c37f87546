#pragma once

#include "Ckadperson.h"
#include "HeartRateCurve.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"

#include <functional>
#include <string>

class QWidget;

// Stores a finished test. The data manager may have been reloaded while the
// test ran (the sibling program wrote), so the person is looked up again by
// ID and must still be the person the window was opened for (the same
// Created); the data manager proves it once more in the file as it writes.
// A failed write is not the end of the test: the user is asked whether to
// try again, and only "No" gives it up. While the other program holds the
// database, a window says so and waits, alive, until the test can be
// written or the user cancels; the test is kept meanwhile.
namespace TestStore {

enum class Outcome { Stored, PersonGone, Discarded };

using Write = std::function<CKadBDataManager::AddOutcome(const CKadPerson &person)>;

// write stores the test for the person found; the problem it hands back
// (the person gone, the reason of a failure) is told here. parent: the
// window the messages belong to.
Outcome Store(int personId, TDateTime personCreated, const Write &write, QWidget *parent);

// Waits while the other program holds the write lock of the working
// database: false when the user cancelled. Returns at once when the lock
// is free.
bool WaitUntilFree(const std::string &text, QWidget *parent);

// Stores a finished guided test: a copy of result dated now, for the person
// of personId and personCreated, with the texts of the information dialog;
// with weightOfPerson also the person's weight in whole kilograms. The
// strap's heart-rate curve of the run (none when empty) is stored with it,
// in the same write. Returns the stored test's ID, -1 when nothing was
// stored.
template <class Test>
int StoreTest(int personId, TDateTime personCreated, const Test &result, const HeartRateCurve &curve,
              const std::string &additionalInfo, const std::string &supervisor, bool weightOfPerson,
              QWidget *parent)
{
    int id = -1;
    Store(
        personId, personCreated,
        [&](const CKadPerson &person) {
            Test test = result;
            test.SetCreated(KadDateTime::Now());
            test.SetPerson(&person);
            test.SetSupervisor(supervisor);
            test.SetAdditionalInfo(additionalInfo);
            if (weightOfPerson)
                test.SetPersonWeight(person.GetWeight() / 1000);
            const auto r = CKadBDataManager::Instance().AddNewTest(test, curve);
            if (r == CKadBDataManager::AddResult::Stored)
                id = test.GetID();
            return r;
        },
        parent);
    return id;
}

std::string PersonGoneText();
std::string RetryQuestionText();
// The text of the window that waits for the other program.
std::string BusyText();

} // namespace TestStore
