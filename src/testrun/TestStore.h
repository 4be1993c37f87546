#pragma once

#include <functional>
#include <string>

class CKadPerson;

// Stores a finished test. The data manager may have been reloaded while the
// test ran (the sibling program wrote), so the person is looked up again by
// ID; a failed write is not the end of the test: the user is asked whether
// to try again, and only "No" gives it up.
namespace TestStore {

enum class Outcome { Stored, PersonGone, Discarded };

// write stores the test for the person found and returns false on failure
// (the database layer has shown the reason).
Outcome Store(int personId, const std::function<bool(const CKadPerson &person)> &write);

std::string PersonGoneText();
std::string RetryQuestionText();

} // namespace TestStore
