// Tables found in the file with fewer columns than this program reads: rows
// are read by position, so such a table is refused with a message naming it
// rather than shown wrongly or not at all.

#include "Kadbdatamanager.h"
#include "kad_store_fixture.h"

#include <string>

namespace {

struct ShortTable {
    const char *table;
    // The table as another program left it: the columns up to one short of
    // what this program reads, with one row.
    const char *create;
    const char *insert;
};

class ATableWithMissingColumns : public KadStoreTest, public ::testing::WithParamInterface<ShortTable> {};

TEST_P(ATableWithMissingColumns, IsRefusedWithAMessageNamingItAndLeftAsItWas)
{
    exec("CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), ContactLastName varchar(50), "
         "ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), Created double, "
         "AdditionalInfo text )");
    exec("INSERT INTO Groups VALUES (1, 'Team', '', '', '', '', 45000.0, '')");
    if (std::string(GetParam().table) == "Groups")
        exec("DROP TABLE Groups");
    exec(GetParam().create);
    exec(GetParam().insert);
    const std::string before = scalar(std::string("SELECT group_concat(quote(ID)) FROM ") + GetParam().table);

    CKadBDataManager manager;
    manager.SetDatabase(&db);

    const std::string expected =
        std::string("The table ") + GetParam().table + " does not have the columns this program expects.";
    EXPECT_TRUE(sink.saw(expected)) << ::testing::PrintToString(sink.texts());
    EXPECT_EQ(manager.PersonCount(), 0);
    EXPECT_EQ(scalar(std::string("SELECT group_concat(quote(ID)) FROM ") + GetParam().table), before);
    manager.SetDatabase(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ATableWithMissingColumns,
    ::testing::Values(
        ShortTable{"Persons",
                   "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
                   "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country "
                   "varchar(50), Phone varchar(50), EMail varchar(50))",
                   "INSERT INTO Persons VALUES (1, 'Aho', 'Alice', '', '', '', '', '', '')"},
        ShortTable{"Groups", "CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50))",
                   "INSERT INTO Groups VALUES (1, 'Team')"}),
    [](const ::testing::TestParamInfo<ShortTable> &info) { return std::string(info.param.table); });

} // namespace
