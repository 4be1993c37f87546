#pragma once

// Fixtures of the analysis tests: the calculation data files in a temporary
// program directory, a fixed heart-rate factor, and builders of test records.

#include "AnalysisData.h"
#include "Astrandcalc.h"
#include "Ckadastrand.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Classification.h"
#include "KadDateTime.h"
#include "RecordingSink.h"
#include "TestEnv.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace anatest {

inline TDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s)));
}

// Minute records newest first: `count` records, the first at `firstTime`
// seconds and each older one a second earlier, heart rates from `hr(i)`.
template <class Hr> std::vector<TestParams::TestData> records(int count, int firstTime, Hr hr)
{
    std::vector<TestParams::TestData> out;
    for (int i = 0; i < count; ++i) {
        TestParams::TestData d;
        d.Time = firstTime - i;
        d.HeartRate = hr(i);
        out.push_back(d);
    }
    return out;
}

// A person of 41 at a test in 2024 (born 14 March 1983).
inline AnalysisPerson person(const std::string &sex = "M")
{
    AnalysisPerson p;
    p.ID = 7;
    p.FirstName = QStringLiteral("Anna");
    p.LastName = QStringLiteral("Berg");
    p.GroupName = QStringLiteral("Runners");
    p.Sex = sex;
    p.DateOfBirth = at(1983, 3, 14);
    p.Height = 180;
    p.Weight = 80000;
    return p;
}

// The data files in the program directory, the reference tables loaded from
// them (classes: their class tables) and a heart-rate factor of 1 for every
// maximum heart rate (unitFactor, for the Astrand estimates).
class CalcFixture : public ::testing::Test {
protected:
    CalcFixture()
    {
        env.installDataFiles();
        EXPECT_TRUE(tables.Load().ok());
    }
    static HrFactorLookup unitFactor()
    {
        return [](int &, int &age, double &factor) {
            age = -1;
            factor = 1.0;
            return true;
        };
    }

    TestEnv env;
    KadReferenceTables tables;
    const KadClassTables &classes = tables.Classes();
    RecordingSink sink;
};

} // namespace anatest
