/*
 * Loads all the reference tables as one unit.
 */
#include "KadReferenceTables.h"

#include "Datafiles.h"

KadStatus KadReferenceTables::Load()
{
    using namespace KadTables;
    AstrandTables astrand;
    WhoWorkloadTables who;
    KadClassTables classes;
    // The reads stop at the first failure; everything goes into locals and is copied in only after
    // all seven files succeed, so a failed load keeps the previous tables.
    if (!DataFiles::readFloats(kWomenAstrandFile, astrand.women.data(), kAstrandValues)
        || !DataFiles::readFloats(kMenAstrandFile, astrand.men.data(), kAstrandValues)
        || !DataFiles::readFloats(kHrFactorAstrandFile, astrand.factors.data(), kHrFactorValues) || !who.Load()
        || !classes.Load())
        return KadStatus::Error(DataFiles::readFailureText());
    astrand_ = astrand;
    who_ = who;
    classes_ = classes;
    // A default-constructed status means success.
    return {};
}
