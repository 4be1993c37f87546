// OK in Edit Person without a change writes the row back as it was, even
// where the stored values lie outside what the dialog's fields can show.

#include "BrowserFixture.h"
#include "KadDatabaseOwner.h"

#include <string>

namespace {

struct StoredBody {
    const char *name;
    TUnitSystem units;
    int height;         // cm
    int weight;         // g
    double dateOfBirth; // day count
};

class UntouchedValues : public BrowserFixture, public ::testing::WithParamInterface<StoredBody> {
protected:
    std::string row(int id)
    {
        return scalarText("SELECT quote(LastName)||quote(FirstName)||quote(Sex)||quote(DateOfBirth)||"
                          "quote(Height)||quote(Weight)||quote(Created)||quote(Country)||quote(Town) "
                          "FROM Persons WHERE ID = "
                          + std::to_string(id));
    }
};

TEST_P(UntouchedValues, OkWithoutChangesLeavesTheRowsBytesAsTheyWere)
{
    Settings::Instance().SetUnitSystem(GetParam().units);
    CKadGroup *g = addGroup("Team");
    CKadPerson *p = addPerson(g, "Aho", "Alice");
    const int id = p->GetID();
    // A sex the dialog can show: an unusual one is stored as "M" by design.
    exec("UPDATE Persons SET Sex = 'F', Height = " + std::to_string(GetParam().height)
         + ", Weight = " + std::to_string(GetParam().weight) + ", DateOfBirth = "
         + std::to_string(GetParam().dateOfBirth) + " WHERE ID = " + std::to_string(id));
    ASSERT_TRUE(form->DatabaseOwner().Reload());
    tree().Build(-1, id);
    const std::string before = row(id);
    int dialogs = 0;
    onDialog = [&](QDialog &) {
        ++dialogs;
        return int(QDialog::Accepted);
    };

    ASSERT_TRUE(tree().EditPerson(false));

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(row(id), before);
    const CKadPerson *stored = dm().FindPersonById(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetHeight(), GetParam().height);
    EXPECT_EQ(stored->GetWeight(), GetParam().weight);
    EXPECT_EQ(stored->GetDateOfBirth(), GetParam().dateOfBirth);
    Settings::Instance().SetUnitSystem(TUnitSystem::SI);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UntouchedValues,
    ::testing::Values(StoredBody{"ZeroHeightAndWeightMetric", TUnitSystem::SI, 0, 0, 30000.0},
                      StoredBody{"ZeroHeightAndWeightImperial", TUnitSystem::US, 0, 0, 30000.0},
                      StoredBody{"AboveTheFieldsMetric", TUnitSystem::SI, 400, 2000000, 30000.25},
                      StoredBody{"BirthBeforeYearOne", TUnitSystem::SI, 170, 65000, -700000.0},
                      StoredBody{"BirthFarAhead", TUnitSystem::US, 170, 65000, 3000000.0}),
    [](const ::testing::TestParamInfo<StoredBody> &info) { return std::string(info.param.name); });

} // namespace
