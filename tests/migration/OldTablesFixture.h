#pragma once

// A small old Paradox database written in the test: the tables GROUPS,
// PERSONS, Astra604, WHO604 and YMCA604 of the predecessor, with the records
// the import tests and the command-line import check.

#include "MigrationTestSupport.h"
#include "ParadoxFixture.h"

#include <QString>
#include <gtest/gtest.h>

namespace OldTables {

using MigrationTest::at;
using namespace ParadoxFixture;

// Two groups; the runners have two persons, the rowers one.
inline void writeGroupsAndPersons(const QString &oldDir)
{
    std::string why;
    ASSERT_TRUE(writeGroups(oldDir,
                            {{7, "Runners", "Eva", "Meier", "555-1", "morning group", "eva@example.org",
                              at(2001, 1, 2)},
                             {9, "Rowers", "Olli", "Aho", "555-2", "", "", at(2002, 3, 4)}},
                            &why))
        << why;
    ASSERT_TRUE(writePersons(oldDir,
                             {{21, 7, "Anna", "Virtanen", "Main St 1", "00100", "Helsinki", "Finland", "555-9",
                               "anna@example.org", "F", "likes hills", at(1980, 2, 3, 0), at(2003, 1, 1),
                               72900.7, 168},
                              {22, 7, "Bert", "Berg", "", "", "", "", "", "", "M", "", at(1975, 6, 7, 0),
                               at(2003, 1, 2), 80000.0, 181},
                              {23, 9, "Cay", "Carlsson", "", "", "", "", "", "", "M", "", at(1990, 1, 1, 0),
                               at(2003, 1, 3), 90500.2, 190}},
                             &why))
        << why;
}

// Tests of Anna (21) and Cay (23): three Astrand tests (three minutes, a
// single value, no data), one WHO test, one YMCA test.
inline void writeTests(const QString &oldDir)
{
    std::string why;
    AstrandRow three;
    three.id = 21;
    three.created = at(2004, 5, 6, 10, 30);
    three.supervisor = "Dr. Who";
    three.additionalInfo = "first";
    three.personWeight = 72.6;
    three.maxHeartRate = 190;
    three.workLoad = 600;
    three.rate = 135;
    three.testData = heartRates({120, 130, 135});
    AstrandRow single = three;
    single.created = at(2004, 6, 6, 9, 0);
    single.testData = heartRates({125});
    AstrandRow none = three;
    none.id = 23;
    none.created = at(2004, 7, 6, 9, 0);
    none.testData.clear();
    ASSERT_TRUE(writeAstrand(oldDir, {three, single, none}, &why)) << why;

    WhoRow who;
    who.id = 21;
    who.created = at(2005, 1, 1, 8, 0);
    who.supervisor = "Dr. Who";
    who.personWeight = 73.0;
    who.maxHeartRate = 188;
    who.power1 = 50;
    who.power2 = 100;
    who.power3 = 150;
    who.rate1 = 100;
    who.rate2 = 120;
    who.rate3 = 140;
    ASSERT_TRUE(writeWho(oldDir, {who}, &why)) << why;

    YmcaRow ymca;
    ymca.id = 23;
    ymca.created = at(2005, 2, 1, 8, 0);
    ymca.supervisor = "Coach";
    ymca.personWeight = 90.0;
    ymca.maxHeartRate = 180;
    ymca.passed3 = true;
    ymca.workLoad2 = 450;
    ymca.workLoad3 = 600;
    ymca.rate1 = 110;
    ymca.rate2 = 125;
    ymca.rate3 = 140;
    ASSERT_TRUE(writeYmca(oldDir, {ymca}, &why)) << why;
}

} // namespace OldTables
