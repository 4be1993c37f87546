#include "Dbtools.h"

#include "Notify.h"
#include "Settings.h"

#include <exception>

bool SIUnitsInUse = true;

namespace {

// Shows what went wrong, then where.
template <typename F>
void guarded(const char *where, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Notify::show(e.what(), Notify::Icon::Error);
        Notify::show(where, Notify::Icon::Error);
    } catch (...) {
        Notify::show(where, Notify::Icon::Error);
    }
}

} // namespace

namespace DBTools {

std::string ReadPreferredCountry()
{
    std::string country;
    guarded("Unexpected Error in: DBTools::ReadPreferredCountry",
            [&] { country = Settings::Instance().GetCountry(); });
    return country;
}

void SetPreferredCountry(const std::string &name)
{
    guarded("Unexpected Error in: DBTools::SetPreferredCountry.",
            [&] { Settings::Instance().SetCountry(name); });
}

bool SIPreferred()
{
    bool si = SIUnitsInUse;
    guarded("Unexpected Error in: DBTools::SIPreferred", [&] {
        si = Settings::Instance().GetSIUnits();
        SIUnitsInUse = si;
    });
    return si;
}

void SetSIPreferred(bool si)
{
    guarded("Unexpected Error in: DBTools::SetSIPreferred.", [&] {
        // The person dialog reads the older [Settings] SI key; both keys stay
        // in the file for the other program and older files, so the one
        // choice sets both.
        Settings::Instance().SetSIUnits(si);
        Settings::Instance().SetUnitSystem(si ? TUnitSystem::SI : TUnitSystem::US);
        SIUnitsInUse = si;
    });
}

} // namespace DBTools
