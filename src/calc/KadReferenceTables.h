#pragma once

// The reference tables of the calculations: the Astrand nomograms and
// heart-rate factors, the WHO workload tables and the fitness classes'
// thresholds, read from the seven installation data files. The program loads
// one object at start-up (the main window; each command of the command line
// that calculates loads its own) and hands it, or the part they use, to the
// calculators and to whatever classifies. Tests fill tables by hand or load
// them, several side by side.

#include "Astrandcalc.h"
#include "KadClassTables.h"
#include "KadProblem.h"
#include "Whocalc.h"

#include <memory>

class KadReferenceTables {
public:
    // How windows hold the program's tables: a window may outlive the main
    // window's members while Qt deletes the children.
    using Shared = std::shared_ptr<const KadReferenceTables>;

    // All zeros, nothing loaded, as before start-up.
    KadReferenceTables() = default;
    KadReferenceTables(const AstrandTables &astrand, const WhoWorkloadTables &who, const KadClassTables &classes)
        : astrand_(astrand), who_(who), classes_(classes)
    {
    }

    // Reads all seven files in full. When one is missing, unopenable or too
    // short the tables stay as they were and the problem is "Unable to read
    // from data files. Application will be terminated." (error icon): the
    // caller shows it and ends the program. Nothing is shown here.
    KadStatus Load();

    const AstrandTables &Astrand() const { return astrand_; }
    const WhoWorkloadTables &Who() const { return who_; }
    const KadClassTables &Classes() const { return classes_; }

private:
    AstrandTables astrand_;
    WhoWorkloadTables who_;
    KadClassTables classes_;
};
