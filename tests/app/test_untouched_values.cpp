// OK in Edit Person without a change writes nothing, even where the stored
// values lie outside what the dialog's fields can show (NULL, as the other
// program may leave them, a sex in lower case); a change writes only itself.

#include "BrowserFixture.h"
#include "KadDatabaseOwner.h"

#include <QLineEdit>

#include <string>

namespace {

// Each field is spliced raw into an UPDATE, so it must be a valid SQL literal, including NULL.
struct StoredBody {
    const char *name;
    // The unit system the Edit Person dialog uses while showing this row.
    TUnitSystem units;
    // As SQL literals.
    const char *height;      // cm
    const char *weight;      // g
    const char *dateOfBirth; // day count
    const char *sex;
};

class UntouchedValues : public BrowserFixture, public ::testing::WithParamInterface<StoredBody> {
protected:
    // quote() turns each value into its SQL literal, so NULL, text and real values stay distinct
    // in one comparable string.
    std::string row(int id)
    {
        return scalarText("SELECT quote(LastName)||quote(FirstName)||quote(Sex)||quote(DateOfBirth)||"
                          "quote(Height)||quote(Weight)||quote(Created)||quote(Country)||quote(Town) "
                          "FROM Persons WHERE ID = "
                          + std::to_string(id));
    }
    // The same quoted form for a single column, compared against literals below.
    std::string column(const char *name, int id)
    {
        return scalarText(std::string("SELECT quote(") + name + ") FROM Persons WHERE ID = " + std::to_string(id));
    }
};

TEST_P(UntouchedValues, OkWithoutChangesWritesNothingAndAChangeOnlyItself)
{
    Settings::Instance().SetUnitSystem(GetParam().units);
    CKadGroup *g = addGroup("Team");
    CKadPerson *p = addPerson(g, "Aho", "Alice");
    const int id = p->GetID();
    // Writes the odd values straight into the table, out of the application's view, and empties
    // Town.
    exec(std::string("UPDATE Persons SET Sex = ") + GetParam().sex + ", Height = " + GetParam().height
         + ", Weight = " + GetParam().weight + ", DateOfBirth = " + GetParam().dateOfBirth + ", Town = NULL"
         + " WHERE ID = " + std::to_string(id));
    // After the reload, the person in memory holds exactly the stored values.
    ASSERT_TRUE(form->DatabaseOwner().Reload());
    tree().Build(-1, id);
    // Every UPDATE on Persons adds a row to Writes, so the count shows whether anything was
    // written, even if the values stay the same.
    exec("CREATE TABLE Writes (n integer)");
    exec("CREATE TRIGGER CountWrites AFTER UPDATE ON Persons BEGIN INSERT INTO Writes VALUES (1); END");
    const std::string before = row(id);
    int dialogs = 0;
    // Accepts the dialog without touching a field.
    onDialog = [&](QDialog &) {
        ++dialogs;
        return int(QDialog::Accepted);
    };

    ASSERT_TRUE(tree().EditPerson(false));

    EXPECT_EQ(dialogs, 1);
    // The quoted row must match byte for byte, so even a rewrite of the same value as another type
    // would show.
    EXPECT_EQ(row(id), before);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Writes"), 0) << "nothing written";

    // The user changes the last name: that field alone is written.
    onDialog = [&](QDialog &d) {
        // Only the last-name edit is changed before accepting.
        d.findChild<QLineEdit *>(QStringLiteral("LastNameEdit"))->setText(QStringLiteral("Berg"));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(tree().EditPerson(false));
    // Exactly one UPDATE ran for the change.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Writes"), 1);
    EXPECT_EQ(column("LastName", id), "'Berg'");
    // Runs the literal through quote(), so the expected text has the same form column() returns.
    const auto asStored = [this](const char *literal) { return scalarText(std::string("SELECT quote(") + literal + ")"); };
    EXPECT_EQ(column("Sex", id), asStored(GetParam().sex));
    EXPECT_EQ(column("Height", id), asStored(GetParam().height));
    EXPECT_EQ(column("Weight", id), asStored(GetParam().weight));
    EXPECT_EQ(column("DateOfBirth", id), asStored(GetParam().dateOfBirth));
    EXPECT_EQ(column("Town", id), "NULL");
    // Puts the default unit system back for the tests that follow.
    Settings::Instance().SetUnitSystem(TUnitSystem::SI);
}

// Each case's name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Rows, UntouchedValues,
    ::testing::Values(StoredBody{"ZeroHeightAndWeightMetric", TUnitSystem::SI, "0", "0", "30000.0", "'F'"},
                      StoredBody{"ZeroHeightAndWeightImperial", TUnitSystem::US, "0", "0", "30000.0", "'F'"},
                      StoredBody{"AboveTheFieldsMetric", TUnitSystem::SI, "400", "2000000", "30000.25", "'M'"},
                      StoredBody{"BirthBeforeYearOne", TUnitSystem::SI, "170", "65000", "-700000.0", "'F'"},
                      StoredBody{"BirthFarAhead", TUnitSystem::US, "170", "65000", "3000000.0", "'M'"},
                      StoredBody{"NullsMetric", TUnitSystem::SI, "NULL", "NULL", "NULL", "'f'"},
                      StoredBody{"NullsImperial", TUnitSystem::US, "NULL", "NULL", "NULL", "NULL"},
                      StoredBody{"UnusualSex", TUnitSystem::SI, "170", "65000", "30000.0", "'x'"}),
    [](const ::testing::TestParamInfo<StoredBody> &info) { return std::string(info.param.name); });

} // namespace
