#pragma once

// A started main window on a fresh database (the data files in place), with
// helpers that store tests of every kind with chosen inputs, and the rows
// those inputs give when the calculators are asked directly.

#include "../app/BrowserFixture.h"

#include "Classification.h"
#include "Compareform.h"
#include "Comparisondata.h"
#include "KadPersonName.h"

#include <QApplication>

#include <optional>
#include <tuple>
#include <vector>

class CompareFixture : public BrowserFixture {
protected:
    // A group "Runners" of Eva Aho (born 1990) and Jan Ek (born 1975).
    void SetUp() override
    {
        BrowserFixture::SetUp();
        g = addGroup("Runners");
        eva = person(g, "Aho", "Eva", "F", born(1990));
        jan = person(g, "Ek", "Jan", "M", born(1975));
    }
    ~CompareFixture() override
    {
        for (TCompareForm *f : openForms())
            delete f;
    }

    static TDateTime born(int y) { return day(y, 6, 15); }

    CKadPerson *person(CKadGroup *group, const std::string &last, const std::string &first, const char *sex,
                       TDateTime birth)
    {
        CKadPerson p(group);
        p.SetLastName(last);
        p.SetFirstName(first);
        p.SetSex(sex);
        p.SetDateOfBirth(birth);
        return dm().AddPerson(p);
    }

    // An Astrand test; the heart rate chooses the nomogram row.
    int astrand(const CKadPerson *p, TDateTime created, int hr, double weight = 70, int workload = 600,
                int maxHr = 190)
    {
        CKadAstrand t(p);
        t.SetCreated(created);
        t.SetWorkload(workload);
        t.SetAcceptedHr(hr);
        t.SetPersonWeight(weight);
        t.SetMaxHeartRate(maxHr);
        return dm().AddAstrandTest(t, false) ? t.GetID() : -1;
    }
    // A WHO test; rate3 equal to the mean of rate1 and rate2 has no estimate.
    int who(const CKadPerson *p, TDateTime created, int rate3, double weight = 70)
    {
        CKadWHO t(p);
        t.SetCreated(created);
        t.SetRate1(100);
        t.SetRate2(120);
        t.SetRate3(rate3);
        t.SetPower1(50);
        t.SetPower2(100);
        t.SetPower3(150);
        t.SetPersonWeight(weight);
        t.SetMaxHeartRate(190);
        return dm().AddWHOTest(t, false) ? t.GetID() : -1;
    }
    // A YMCA test; a steep heart-rate rise keeps the maximum workload in
    // range, a flat one takes it out of range.
    int ymca(const CKadPerson *p, TDateTime created, int rate2, int rate3, double weight = 70)
    {
        CKadYMCA t(p);
        t.SetCreated(created);
        t.SetRate1(95);
        t.SetRate2(rate2);
        t.SetRate3(rate3);
        t.SetWorkload2(450);
        t.SetWorkload3(600);
        t.SetPassed3(true);
        t.SetPersonWeight(weight);
        t.SetMaxHeartRate(190);
        return dm().AddYMCATest(t, false) ? t.GetID() : -1;
    }

    // The row of a stored test as the calculators give it.
    std::optional<ComparisonRow> expectedRow(TestKind kind, int id)
    {
        const CKadBaseTest *t = dm().FindTestOfKind(kind, id);
        if (!t)
            return std::nullopt;
        const CKadPerson &p = *t->GetPerson();
        ComparisonRow row{PersonFirstLast(p), t->GetCreated(), 0, 0, p.GetSex(),
                          KadDateTime::ageInYears(p.GetDateOfBirth(), t->GetCreated())};
        if (kind == TestKind::Astrand) {
            const auto &a = static_cast<const CKadAstrand &>(*t);
            AstrandCalc calc(classes()->Astrand(), dm().HrFactorLookup());
            calc.SetPersonData(row.Age, row.Sex, a.GetMaxHeartRate());
            calc.SetTestData(a.GetWorkload(), a.GetAcceptedHr());
            row.VO2 = calc.CalculateVO2Max();
            row.VO2PerKg = row.VO2 * 1000 / a.GetPersonWeight();
        } else if (kind == TestKind::WHO) {
            const auto &w = static_cast<const CKadWHO &>(*t);
            WHOCalc calc;
            calc.SetPersonData(row.Age, w.GetMaxHeartRate(), static_cast<float>(w.GetPersonWeight()));
            calc.SetStageData(w.GetRate1(), w.GetRate2(), w.GetRate3(), int(w.GetPower1()), int(w.GetPower2()),
                              int(w.GetPower3()));
            row.VO2PerKg = calc.CalculateVO2Max();
            if (!calc.HasEstimate())
                return std::nullopt;
            row.VO2 = row.VO2PerKg * w.GetPersonWeight() * 0.001;
        } else {
            const auto &y = static_cast<const CKadYMCA &>(*t);
            YMCACalc calc;
            calc.SetPersonData(row.Age, row.Sex, y.GetMaxHeartRate());
            calc.SetStageData(y.GetRate1(), y.GetRate2(), y.GetRate3(), y.GetWorkload2(), y.GetWorkload3(),
                              y.GetPassed3());
            row.VO2 = calc.CalculateVO2Max();
            if (row.VO2 == YMCACalc::kNoEstimate)
                return std::nullopt;
            row.VO2PerKg = row.VO2 * 1000 / y.GetPersonWeight();
        }
        return row;
    }

    // Name, date, l/min, ml/kg/min, sex and age of each row.
    using RowKey = std::tuple<std::string, TDateTime, double, double, std::string, int>;
    static RowKey key(const ComparisonRow &r)
    {
        return {r.Name.toStdString(), r.Date, r.VO2, r.VO2PerKg, r.Sex, r.Age};
    }
    static std::vector<RowKey> keys(const std::vector<ComparisonRow> &rows)
    {
        std::vector<RowKey> out;
        for (const auto &r : rows)
            out.push_back(key(r));
        return out;
    }
    std::vector<RowKey> expectedKeys(TestKind kind, const std::vector<int> &ids)
    {
        std::vector<RowKey> out;
        for (int id : ids)
            if (auto r = expectedRow(kind, id))
                out.push_back(key(*r));
        return out;
    }

    CKadGroup *g = nullptr;
    CKadPerson *eva = nullptr, *jan = nullptr;

    static std::vector<TCompareForm *> openForms()
    {
        std::vector<TCompareForm *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TCompareForm *>(w))
                out.push_back(f);
        return out;
    }
};
