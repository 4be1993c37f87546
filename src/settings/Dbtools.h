#pragma once

#include <string>

// True while SI units (kilograms, centimetres) are in force; false for U.S.
// units (pounds, feet and inches). Every window that shows a height or a
// weight follows it. It mirrors the SIUnits setting: set at start-up and by
// DBTools::SIPreferred and DBTools::SetSIPreferred.
extern bool SIUnitsInUse;

// The preferred country and measurement units. Each function reports an
// unexpected error with its own message followed by a line naming the
// function, and goes on with the value it had.
namespace DBTools {

// The stored name of the preferred country.
std::string ReadPreferredCountry();
// Sets the preferred country in memory (not saved).
void SetPreferredCountry(const std::string &name);

// The SIUnits setting; also copies it into SIUnitsInUse.
bool SIPreferred();
// Sets SIUnits and the UnitSystem of the person dialog in memory (not
// saved), and SIUnitsInUse.
void SetSIPreferred(bool si);

} // namespace DBTools
