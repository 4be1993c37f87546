// The three test tables: every field through a real file and back, the
// byte layouts as the sibling program sees them, the one-pass load, failed
// writes, and two processes storing tests into the same table at once.
#include "Ckadastranddatactrl.h"
#include "Ckadwhodatactrl.h"
#include "Ckadymcadatactrl.h"
#include "KadBlob.h"
#include "kad_store_fixture.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

// Builds one minute record whose three trailing fields follow from one value, so each field
// differs from the others: minute(120, 131, 7) gives {120, 131, 7, 8, 9}, and the default reserved
// of 0 gives {…, 0, 1, 2}.
TestParams::TestData minute(int32_t time, int32_t hr, int32_t reserved = 0)
{
    return {time, hr, reserved, reserved + 1, reserved + 2};
}

// Fills the fields every test kind shares with values that are easy to tell
// apart (bytes of the old Windows code page and quotes included).
template <class T>
void fillCommon(T &t, int salt)
{
    // The salt shifts Created, Name and MaxHeartRate, so two tests filled with salts 1 and 2
    // differ in those fields, and their Names sort in salt order.
    t.SetCreated(45000.25 + salt);
    t.SetName(std::string("old \xE4 name ") + std::to_string(salt));
    t.SetSupervisor("O'Brien \"Sue\"");
    // The explicit length 14 takes the literal's 13 characters and its terminating zero byte, so
    // this text carries an embedded zero byte through the round trip.
    t.SetAdditionalInfo(std::string("line1\nline2 \xFC", 14));
    t.SetPersonWeight(72.5);
    t.SetMaxHeartRate(190 - salt);
    t.SetData({minute(120, 131, 7), minute(60, 118, -3)});
    t.SetBorgScale({11, 13, 15});
    t.SetBorgOn(true);
    t.SetMisc(1);
    // The round-trip test expects this value to come back as "0", so it is never written to the
    // table.
    t.SetLegacyId("not stored");
}

// Compares ID, person and every field that fillCommon sets except LegacyId. Kind<T>::expectEqual
// adds the fields of one kind.
template <class T>
void expectCommonEqual(const T &a, const T &b)
{
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetPerson(), b.GetPerson());
    EXPECT_EQ(a.GetCreated(), b.GetCreated());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetSupervisor(), b.GetSupervisor());
    EXPECT_EQ(a.GetAdditionalInfo(), b.GetAdditionalInfo());
    EXPECT_EQ(a.GetPersonWeight(), b.GetPersonWeight());
    EXPECT_EQ(a.GetMaxHeartRate(), b.GetMaxHeartRate());
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetBorgScale(), b.GetBorgScale());
    EXPECT_EQ(a.GetBorgOn(), b.GetBorgOn());
    EXPECT_EQ(a.GetMisc(), b.GetMisc());
}

// What differs between the kinds, for the typed tests.
template <class T>
struct Kind;

// Each specialisation names the controller for its record type, fills and compares the kind's own
// fields, and says whether WorkloadInfo is a column of its table.
template <>
struct Kind<CKadAstrand> {
    using Ctrl = CKadAstrandDataCtrl;
    static void fill(CKadAstrand &t, int salt)
    {
        fillCommon(t, salt);
        t.SetWorkload(600 + salt);
        t.SetAcceptedHr(141);
        // Nine values, including 0 and -1. The round-trip test expects all nine back, in order.
        t.SetWorkloadInfo({300, 450, 600, 750, 900, 0, -1, 600, 600});
    }
    static void expectEqual(const CKadAstrand &a, const CKadAstrand &b)
    {
        expectCommonEqual(a, b);
        EXPECT_EQ(a.GetWorkload(), b.GetWorkload());
        EXPECT_EQ(a.GetAcceptedHr(), b.GetAcceptedHr());
        EXPECT_EQ(a.GetWorkloadInfo(), b.GetWorkloadInfo());
    }
    // Also stands for "this is the Astrand layout" in the layout test, where only this table has
    // the WorkloadInfo column and keeps ratings whatever BorgOn holds.
    static constexpr bool keepsWorkloadInfo = true;
};

template <>
struct Kind<CKadWHO> {
    using Ctrl = CKadWHODataCtrl;
    static void fill(CKadWHO &t, int salt)
    {
        fillCommon(t, salt);
        t.SetPower1(50.0f);
        t.SetPower2(100.0f + static_cast<float>(salt));
        t.SetPower3(150.0f);
        t.SetRate1(110);
        t.SetRate2(125);
        t.SetRate3(140);
        t.SetWorkloadInfo({1, 2}); // not a column of this table
    }
    static void expectEqual(const CKadWHO &a, const CKadWHO &b)
    {
        expectCommonEqual(a, b);
        EXPECT_EQ(a.GetPower1(), b.GetPower1());
        EXPECT_EQ(a.GetPower2(), b.GetPower2());
        EXPECT_EQ(a.GetPower3(), b.GetPower3());
        EXPECT_EQ(a.GetRate1(), b.GetRate1());
        EXPECT_EQ(a.GetRate2(), b.GetRate2());
        EXPECT_EQ(a.GetRate3(), b.GetRate3());
    }
    // WHO records lose the WorkloadInfo set in fill, so a loaded record has an empty list.
    static constexpr bool keepsWorkloadInfo = false;
};

template <>
struct Kind<CKadYMCA> {
    using Ctrl = CKadYMCADataCtrl;
    static void fill(CKadYMCA &t, int salt)
    {
        fillCommon(t, salt);
        t.SetPassed3(true);
        t.SetWorkload2(450.0f + static_cast<float>(salt));
        t.SetWorkload3(600.0f);
        t.SetRate1(100);
        t.SetRate2(118);
        t.SetRate3(133);
        t.SetWorkloadInfo({3});
    }
    static void expectEqual(const CKadYMCA &a, const CKadYMCA &b)
    {
        expectCommonEqual(a, b);
        EXPECT_EQ(a.GetPassed3(), b.GetPassed3());
        EXPECT_EQ(a.GetWorkload2(), b.GetWorkload2());
        EXPECT_EQ(a.GetWorkload3(), b.GetWorkload3());
        EXPECT_EQ(a.GetRate1(), b.GetRate1());
        EXPECT_EQ(a.GetRate2(), b.GetRate2());
        EXPECT_EQ(a.GetRate3(), b.GetRate3());
    }
    static constexpr bool keepsWorkloadInfo = false;
};

} // namespace

// Typed fixture shared by the three test kinds: two persons with IDs 1 and 2, the kind's table
// name, row counting and one controller made on first use.
template <class T>
class TestTable : public KadStoreTest {
protected:
    using Ctrl = typename Kind<T>::Ctrl;
    using Map = typename Ctrl::TestMap;

    TestTable()
    {
        anna.SetID(1);
        ben.SetID(2);
    }

    std::string table() const { return Ctrl::TableName; }
    int rows() { return scalarInt("SELECT COUNT(*) FROM " + table()); }

    // Stores a filled test without reversing its minutes. The returned copy carries the ID that
    // AddTest wrote back into t: 1 for the first row, 2 for the second.
    T stored(CKadPerson &p, int salt)
    {
        T t(&p);
        Kind<T>::fill(t, salt);
        EXPECT_TRUE(ctrl().AddTest(t, false)) << ::testing::PrintToString(sink.texts());
        return t;
    }

    // Made lazily because constructing the controller creates its table. Tests that insert raw
    // rows call ctrl() first, so the table exists.
    Ctrl &ctrl()
    {
        if (!ctrl_)
            ctrl_ = std::make_unique<Ctrl>(&db);
        return *ctrl_;
    }

    CKadPerson anna;
    CKadPerson ben;

private:
    std::unique_ptr<Ctrl> ctrl_;
};

using TestKinds = ::testing::Types<CKadAstrand, CKadWHO, CKadYMCA>;
TYPED_TEST_SUITE(TestTable, TestKinds);

TYPED_TEST(TestTable, EveryFieldRoundTripsThroughTheFile)
{
    TypeParam a = this->stored(this->anna, 1);
    TypeParam b = this->stored(this->anna, 2);
    EXPECT_EQ(a.GetID(), 1);
    EXPECT_EQ(b.GetID(), 2);
    // The second row's PersonID is anna's ID 1, so AddTest takes the person from the record's
    // owner.
    EXPECT_EQ(this->scalarInt("SELECT PersonID FROM " + this->table() + " WHERE ID = 2"), 1);

    typename TestFixture::Map map;
    ASSERT_TRUE(this->ctrl().LoadTests(&this->anna, map));
    ASSERT_EQ(map.size(), 1u);
    // The map is keyed by the person pointer passed to LoadTests, so the entry is found under
    // &anna.
    const auto &loaded = map.at(&this->anna);
    ASSERT_EQ(loaded.size(), 2u);
    // The Names "old ä name 1" and "... 2" put a first.
    Kind<TypeParam>::expectEqual(loaded[0], a);
    Kind<TypeParam>::expectEqual(loaded[1], b);
    EXPECT_EQ(loaded[0].GetLegacyId(), "0"); // never stored
    if (Kind<TypeParam>::keepsWorkloadInfo)
        EXPECT_EQ(loaded[0].GetWorkloadInfo().size(), 9u);
    else
        EXPECT_TRUE(loaded[0].GetWorkloadInfo().empty());
    // A clean round trip reports nothing to the message sink.
    EXPECT_TRUE(this->sink.messages.empty());
}

// A record with only Created set: empty strings are written as '' (typeof text), empty minute and
// rating lists as NULL, and BorgOn false as the integer 0. Loading then gives back a record equal
// to the original.
TYPED_TEST(TestTable, EmptyTextsAreEmptyTextAndEmptyListsAreNull)
{
    TypeParam t(&this->anna);
    t.SetCreated(45000.0);
    ASSERT_TRUE(this->ctrl().AddTest(t, false));
    const std::string where = " FROM " + this->table() + " WHERE ID = 1";
    EXPECT_EQ(this->scalar("SELECT typeof(Name)" + where), "text");
    EXPECT_EQ(this->scalar("SELECT typeof(Supervisor)" + where), "text");
    EXPECT_EQ(this->scalar("SELECT typeof(Data)" + where), "null");
    EXPECT_EQ(this->scalar("SELECT typeof(BorgScale)" + where), "null");
    EXPECT_EQ(this->scalar("SELECT typeof(BorgOn)" + where), "integer");
    EXPECT_EQ(this->scalarInt("SELECT BorgOn" + where), 0);

    typename TestFixture::Map map;
    ASSERT_TRUE(this->ctrl().LoadTests(&this->anna, map));
    ASSERT_EQ(map.at(&this->anna).size(), 1u);
    Kind<TypeParam>::expectEqual(map.at(&this->anna)[0], t);
}

TYPED_TEST(TestTable, CreatedZeroBecomesNowASetCreatedIsKept)
{
    // Fixes the clock the controller reads, so a Created of 0 becomes a known value.
    this->setNow(2024, 5, 6, 14, 30);
    TypeParam fresh(&this->anna);
    ASSERT_TRUE(this->ctrl().AddTest(fresh, false));
    EXPECT_EQ(fresh.GetCreated(), this->at(2024, 5, 6, 14, 30));

    TypeParam chosen(&this->anna);
    // One step above a round time, so the stored double must keep every bit to compare equal after
    // the load.
    const double when = std::nextafter(this->at(2023, 1, 2, 8, 15), 1e9);
    chosen.SetCreated(when);
    ASSERT_TRUE(this->ctrl().AddTest(chosen, false));
    EXPECT_EQ(chosen.GetCreated(), when);

    typename TestFixture::Map map;
    ASSERT_TRUE(this->ctrl().LoadTests(&this->anna, map));
    ASSERT_EQ(map.at(&this->anna).size(), 2u);
    EXPECT_EQ(map.at(&this->anna)[0].GetCreated(), this->at(2024, 5, 6, 14, 30));
    EXPECT_EQ(map.at(&this->anna)[1].GetCreated(), when); // bit for bit
}

// With reverse set to true, AddTest stores the minutes latest first and also reverses them in the
// caller's record.
TYPED_TEST(TestTable, ReversedMinutesAreStoredLatestFirstAndTheCallerSeesThem)
{
    TypeParam t(&this->anna);
    // Built in time order, as the test run does.
    t.SetData({{60, 120, 0, 0, 0}, {120, 130, 0, 0, 0}, {180, 135, 0, 0, 0}});
    ASSERT_TRUE(this->ctrl().AddTest(t, true));
    ASSERT_EQ(t.GetData().size(), 3u);
    EXPECT_EQ(t.GetData().front().Time, 180);
    EXPECT_EQ(t.GetData().back().Time, 60);

    const std::string where = " FROM " + this->table() + " WHERE ID = " + std::to_string(t.GetID());
    // Three records of five 32-bit integers each: 3 × 20 = 60 bytes.
    EXPECT_EQ(this->scalarInt("SELECT length(Data)" + where), 60);
    // Time 180, HeartRate 135, three zeros: little-endian 32-bit integers.
    EXPECT_EQ(this->scalar("SELECT hex(substr(Data, 1, 20))" + where),
              "B400000087000000000000000000000000000000");
    // Bytes 41 to 48 are the third record's Time and HeartRate: 60 (0x3C) and 120 (0x78). The
    // minute built first is stored last.
    EXPECT_EQ(this->scalar("SELECT hex(substr(Data, 41, 8))" + where), "3C00000078000000");
}

TYPED_TEST(TestTable, ColumnsWrittenByAnotherProgramAreReadByTheLayoutRules)
{
    // Rows as the sibling program might leave them: NULL, short and odd-sized
    // Data, and ratings with BorgOn off.
    const bool astrand = Kind<TypeParam>::keepsWorkloadInfo;
    this->ctrl(); // creates the table
    const std::string cols = astrand ? "(ID, PersonID, Name, Misc, BorgOn, BorgScale, Data, WorkloadInfo)"
                                     : "(ID, PersonID, Name, Misc, BorgOn, BorgScale, Data)";
    const std::string wl = astrand ? ", x'2C010000C2010000FF'" : "";
    const std::string borg = "x'0B0000000D000000'"; // 11, 13
    const std::string rec25 = "x'3C0000007800000001000000020000000300000099999999FF'";
    // Row 1 has BorgOn 0 and a NULL Data, which loads as an empty list.
    this->exec("INSERT INTO " + this->table() + cols + " VALUES (1, 1, 'a', 1, 0, " + borg + ", NULL" + wl + ")");
    // Row 2 has BorgOn 1 and 25 bytes of Data: one whole 20-byte record, plus five bytes that are
    // dropped because they do not fill a record.
    this->exec("INSERT INTO " + this->table() + cols + " VALUES (2, 1, 'b', 0, 1, " + borg + ", " + rec25 + wl
               + ")");
    // Row 3 has BorgOn 2 and 2 bytes of Data, too short for one record, so it loads as an empty
    // list.
    this->exec("INSERT INTO " + this->table() + cols + " VALUES (3, 1, 'c', 0, 2, " + borg + ", x'0102'" + wl
               + ")");

    typename TestFixture::Map map;
    ASSERT_TRUE(this->ctrl().LoadTests(&this->anna, map));
    const auto &tests = map.at(&this->anna);
    ASSERT_EQ(tests.size(), 3u);

    EXPECT_TRUE(tests[0].GetData().empty());
    EXPECT_FALSE(tests[0].GetBorgOn());
    ASSERT_EQ(tests[1].GetData().size(), 1u);
    // The first 20 bytes read as Time 60, HeartRate 120, then 1, 2, 3.
    EXPECT_EQ(tests[1].GetData()[0], (TestParams::TestData{60, 120, 1, 2, 3}));
    EXPECT_TRUE(tests[2].GetData().empty());
    EXPECT_TRUE(tests[2].GetBorgOn()); // any non-zero value is on

    const std::vector<int32_t> ratings{11, 13};
    // The Astrand table always carries its ratings; the others only with
    // BorgOn exactly 1.
    EXPECT_EQ(tests[0].GetBorgScale(), astrand ? ratings : std::vector<int32_t>{});
    EXPECT_EQ(tests[1].GetBorgScale(), ratings);
    EXPECT_EQ(tests[2].GetBorgScale(), astrand ? ratings : std::vector<int32_t>{});
    if (astrand) {
        // 9 bytes: two whole integers, the odd byte is ignored
        EXPECT_EQ(tests[0].GetWorkloadInfo(), (std::vector<int32_t>{300, 450}));
    }
}

// ben has no rows. Loading him must leave his earlier entry untouched and add no empty one.
// Loading anna then adds her entry beside it.
TYPED_TEST(TestTable, LoadingAPersonWithoutTestsAddsNoEntryAndKeepsOthers)
{
    this->stored(this->anna, 1);
    typename TestFixture::Map map;
    map[&this->ben].push_back(TypeParam(&this->ben)); // left from an earlier load
    ASSERT_TRUE(this->ctrl().LoadTests(&this->ben, map));
    // Only ben's entry from earlier, still holding the one record put there by hand.
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(&this->ben).size(), 1u);
    ASSERT_TRUE(this->ctrl().LoadTests(&this->anna, map));
    EXPECT_EQ(map.at(&this->anna).size(), 1u);
    // Loaded records point back at the person passed to LoadTests.
    EXPECT_EQ(map.at(&this->anna)[0].GetPerson(), &this->anna);
}

TYPED_TEST(TestTable, OnePassLoadGivesEveryPersonWhatItsOwnQueryGives)
{
    // Many persons, shuffled IDs and many equal Names (only imported tests
    // have one), so that the order within a person is really tested.
    std::vector<CKadPerson> persons(6);
    for (int i = 0; i < 6; ++i)
        persons[i].SetID(i + 1);
    this->ctrl();
    // A fixed seed keeps the same IDs, owners and names on every run, so a failure can be
    // repeated.
    std::mt19937 rnd(7);
    std::vector<int> ids(180);
    for (int i = 0; i < 180; ++i)
        ids[i] = i + 1;
    std::shuffle(ids.begin(), ids.end(), rnd);
    // Three of the seven choices are empty, so many rows share a Name. "B" and "b" differ only in
    // case.
    const char *names[] = {"", "", "", "01.02.2003 10:00", "B", "b", "A"};
    for (const int id : ids) {
        // rnd() % 7 gives 0 to 6, so PersonID runs from 1 to 7. Rows of person 7 have no
        // CKadPerson and must be skipped by the one-pass load.
        const int person = static_cast<int>(rnd() % 7) + 1; // person 7 is not in the model
        this->exec("INSERT INTO " + this->table() + " (ID, PersonID, Name, Supervisor) VALUES ("
                   + std::to_string(id) + ", " + std::to_string(person) + ", '" + names[rnd() % 7] + "', 's"
                   + std::to_string(id) + "')");
    }

    typename TestFixture::Map perPerson;
    for (const CKadPerson &p : persons)
        ASSERT_TRUE(this->ctrl().LoadTests(&p, perPerson));

    // Maps IDs 1 to 6 to their persons. Person 7 has no entry here.
    typename TestFixture::Ctrl::PersonsById byId;
    for (const CKadPerson &p : persons)
        byId[p.GetID()] = &p;
    typename TestFixture::Map onePass;
    ASSERT_TRUE(this->ctrl().LoadAll(byId, onePass));

    // The one-pass load must give an entry for the same persons as the per-person loads, with the
    // same tests in the same order.
    ASSERT_EQ(onePass.size(), perPerson.size());
    std::size_t total = 0;
    for (const auto &[person, tests] : perPerson) {
        const auto &other = onePass.at(person);
        ASSERT_EQ(other.size(), tests.size());
        for (std::size_t i = 0; i < tests.size(); ++i) {
            EXPECT_EQ(other[i].GetID(), tests[i].GetID()) << "person " << person->GetID() << " index " << i;
            EXPECT_EQ(other[i].GetPerson(), person);
            EXPECT_EQ(other[i].GetSupervisor(), tests[i].GetSupervisor());
        }
        total += tests.size();
    }
    // The overload without persons groups every row by PersonID, person 7 included, so the six
    // persons' total plus person 7's rows must be all 180 rows.
    typename TestFixture::Ctrl::TestsByPersonId raw;
    ASSERT_TRUE(this->ctrl().LoadAll(raw));
    EXPECT_EQ(total + (raw.count(7) ? raw.at(7).size() : 0), 180u);
    // Raw records have no person attached, and person 1 is assumed to own at least one row with
    // this seed.
    EXPECT_EQ(raw.at(1).front().GetPerson(), nullptr);
}

TYPED_TEST(TestTable, DeleteCountAndFindWorkOnTheRow)
{
    TypeParam a = this->stored(this->anna, 1);
    TypeParam b = this->stored(this->ben, 2);
    EXPECT_EQ(this->ctrl().CountTests(), 2);
    // The same record with 2 instead of 1 as the second argument is not found.
    EXPECT_TRUE(this->ctrl().FindTest(a, 1));
    EXPECT_FALSE(this->ctrl().FindTest(a, 2));

    TypeParam nearly = a;
    // Created moved by one step toward zero must no longer match.
    nearly.SetCreated(std::nextafter(a.GetCreated(), 0.0));
    EXPECT_FALSE(this->ctrl().FindTest(nearly, 1)) << "Created must match bit for bit";
    TypeParam otherText = a;
    // A Supervisor with one trailing space must no longer match.
    otherText.SetSupervisor("O'Brien \"Sue\" ");
    EXPECT_FALSE(this->ctrl().FindTest(otherText, 1));

    EXPECT_TRUE(this->ctrl().Delete(a));
    EXPECT_EQ(this->ctrl().CountTests(), 1);
    EXPECT_FALSE(this->ctrl().FindTest(a, 1));
    EXPECT_TRUE(this->ctrl().FindTest(b, 2));
    // Stored tests are never rewritten; Insert is not the way to store one.
    EXPECT_TRUE(this->ctrl().Update(b));
    TypeParam c(&this->anna);
    // A fresh record is refused by Insert, and the count stays at 1.
    EXPECT_FALSE(this->ctrl().Insert(c));
    EXPECT_EQ(this->ctrl().CountTests(), 1);
    EXPECT_TRUE(this->sink.messages.empty());
}

// How a write can fail under the controller, and the text SQLite gives.
struct FailureCase {
    // Used as the test instance name.
    const char *name;
    const char *sqlTemplate; // %T is the table name
    const char *message;     // part of the SQLite error text
};

// Plain fixture for the tests that name one concrete table.
class TestTableFile : public KadStoreTest {};

// Parameterised by how a write is made to fail after the first test has been stored.
class TestTableFailures : public KadStoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TestTableFailures, AFailedInsertIsReportedAndAddsNothing)
{
    CKadAstrandDataCtrl ctrl(&db);
    CKadPerson anna;
    anna.SetID(1);
    CKadAstrand first(&anna);
    first.SetData({minute(60, 100), minute(120, 110)});
    // One row is stored before the table is broken, so a failure that left partial rows would show
    // as a count above 1.
    ASSERT_TRUE(ctrl.AddTest(first, false));

    std::string sql = GetParam().sqlTemplate;
    // Replaces the single %T in the template with the Astrand table name.
    sql.replace(sql.find("%T"), 2, CKadAstrandDataCtrl::TableName);
    exec(sql);

    CKadAstrand t(&anna);
    t.SetData({minute(60, 100), minute(120, 110)});
    const auto before = t.GetData();
    // KadStatus carries ok() and, on failure, a problem whose text holds the SQLite message.
    const KadStatus added = ctrl.AddTest(t, true);
    ASSERT_FALSE(added.ok());
    EXPECT_NE(added.problem().text.find(GetParam().message), std::string::npos) << added.problem().text;
    EXPECT_TRUE(sink.messages.empty()) << "handed back, not shown";
    // The caller's record is as it was.
    EXPECT_EQ(t.GetID(), -1);
    EXPECT_EQ(t.GetCreated(), 0.0);
    EXPECT_EQ(t.GetData(), before);
    // Nothing reached the file and no transaction is left open.
    if (db.TableStatus(CKadAstrandDataCtrl::TableName) == 0) {
        EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 1);
    }
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestTableFailures,
    ::testing::Values(FailureCase{"TableDropped", "DROP TABLE %T;", "no such table"},
                      FailureCase{"WriteRefused",
                                  "CREATE TRIGGER refuse BEFORE INSERT ON %T BEGIN SELECT RAISE(ABORT, "
                                  "'writes are refused'); END;",
                                  "writes are refused"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each of the five calls fails on the dropped table and reports one message, so the sink holds
// exactly five, each containing SQLite's "no such table".
TEST_F(TestTableFile, ReadsAndDeletesOnAMissingTestTableAreReported)
{
    CKadWHODataCtrl ctrl(&db);
    exec("DROP TABLE Korvel725WHOTests;");
    CKadPerson anna;
    anna.SetID(1);
    CKadWHODataCtrl::TestMap map;
    // A stale entry, used to show that a failed load leaves the map alone.
    map[&anna].push_back(CKadWHO(&anna));
    // The braced initialisers run in order, so each call and its message come in the listed order.
    const struct {
        const char *what;
        bool ok;
    } results[] = {
        {"LoadTests", ctrl.LoadTests(&anna, map)},
        {"LoadAll", [&] {
             CKadWHODataCtrl::TestsByPersonId raw;
             return ctrl.LoadAll(raw);
         }()},
        {"Delete", ctrl.Delete(CKadWHO(&anna))},
        {"FindTest", ctrl.FindTest(CKadWHO(&anna), 1)},
        {"CountTests", ctrl.CountTests() != 0},
    };
    for (const auto &r : results)
        EXPECT_FALSE(r.ok) << r.what;
    ASSERT_EQ(sink.messages.size(), 5u);
    for (const auto &m : sink.messages)
        EXPECT_NE(m.text.find("no such table"), std::string::npos) << m.text;
    EXPECT_EQ(map.at(&anna).size(), 1u); // a failed load leaves the map alone
}

// This controller is constructed after the short table exists, so it finds the table by name and
// does not replace it.
TEST_F(TestTableFile, ATestTableWithMissingColumnsIsRefusedWithAMessage)
{
    // A table of the right name with too few columns: reading by position
    // would take the wrong values.
    exec("CREATE TABLE Korvel725YMCATests (ID integer primary key not null, PersonID integer, Created double, "
         "Name varchar(50));");
    exec("INSERT INTO Korvel725YMCATests VALUES (1, 1, 45000.0, '');");
    CKadYMCADataCtrl ctrl(&db);
    CKadPerson anna;
    anna.SetID(1);
    CKadYMCADataCtrl::TestMap map;
    // The load is refused before any row is read: the map stays empty and one message names the
    // table.
    EXPECT_FALSE(ctrl.LoadTests(&anna, map));
    EXPECT_TRUE(map.empty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("Korvel725YMCATests"), std::string::npos);
}

TEST_F(TestTableFile, WhoPowersAndYmcaWorkloadsAreStoredAsWholeNumbers)
{
    CKadWHODataCtrl who(&db);
    CKadYMCADataCtrl ymca(&db);
    CKadPerson anna;
    anna.SetID(1);
    CKadWHO w(&anna);
    w.SetPower1(87.6f);
    w.SetPower2(112.9f);
    w.SetPower3(-0.5f);
    ASSERT_TRUE(who.AddTest(w, false));
    CKadYMCA y(&anna);
    y.SetWorkload2(450.99f);
    y.SetWorkload3(600.2f);
    ASSERT_TRUE(ymca.AddTest(y, false));

    EXPECT_EQ(scalar("SELECT Power1 || ',' || Power2 || ',' || Power3 || ',' || typeof(Power1) FROM "
                     "Korvel725WHOTests"),
              "87,112,0,integer");
    EXPECT_EQ(scalar("SELECT Workload2 || ',' || Workload3 FROM Korvel725YMCATests"), "450,600");

    CKadWHODataCtrl::TestMap whoMap;
    ASSERT_TRUE(who.LoadTests(&anna, whoMap));
    EXPECT_EQ(whoMap.at(&anna)[0].GetPower1(), 87.0f);
    EXPECT_EQ(whoMap.at(&anna)[0].GetPower2(), 112.0f);
    CKadYMCADataCtrl::TestMap ymcaMap;
    ASSERT_TRUE(ymca.LoadTests(&anna, ymcaMap));
    EXPECT_EQ(ymcaMap.at(&anna)[0].GetWorkload2(), 450.0f);
    // The caller's record keeps what it had.
    EXPECT_EQ(w.GetPower1(), 87.6f);
}

// This process and a child process each add 500 Astrand tests to the same file at once. Every ID
// reported as stored must be unique across both processes and present in the file.
TEST_F(TestTableFile, TwoProcessesStoringTestsAtOnceLoseNothing)
{
    constexpr int perProcess = 500;
    // Constructing the controller creates the table before the sibling starts, so neither process
    // races to create it.
    CKadAstrandDataCtrl ctrl(&db); // the table exists before both start
    CKadPerson anna;
    anna.SetID(1);

    QProcess sibling;
    sibling.setProcessChannelMode(QProcess::SeparateChannels);
    // Arguments: the command, the shared file path, the number of inserts, and 2, the PersonID the
    // sibling stores under, as the count for PersonID 2 checks.
    sibling.start(QStringLiteral(KAD_SIBLING_EXE),
                  {QStringLiteral("insert-astrand"), QString::fromStdString(dbPath()),
                   QString::number(perProcess), QStringLiteral("2")});
    ASSERT_TRUE(sibling.waitForStarted(10000));

    std::set<int> reported;
    int ownFailures = 0;
    for (int i = 0; i < perProcess; ++i) {
        CKadAstrand t(&anna);
        t.SetSupervisor("Own");
        t.SetAdditionalInfo(std::to_string(i));
        // Each ID handed back to this process must be new. A failed add is counted instead.
        if (ctrl.AddTest(t, false))
            EXPECT_TRUE(reported.insert(t.GetID()).second) << "ID handed out twice: " << t.GetID();
        else
            ++ownFailures;
    }
    // Waits up to 240 seconds for the sibling's 500 inserts under contention.
    ASSERT_TRUE(sibling.waitForFinished(240000));
    EXPECT_EQ(sibling.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sibling.exitCode(), 0) << sibling.readAllStandardError().toStdString();
    EXPECT_EQ(ownFailures, 0) << ::testing::PrintToString(sink.texts());

    int siblingStored = 0;
    // The sibling writes one "stored <id>" line per insert. mid(7) skips that seven-character
    // prefix, and each ID must not already have been reported by either process.
    for (const QByteArray &line : sibling.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("stored "))
            continue;
        ++siblingStored;
        const int id = line.mid(7).trimmed().toInt();
        EXPECT_TRUE(reported.insert(id).second) << "ID reported by both processes: " << id;
    }
    EXPECT_EQ(siblingStored, perProcess);

    // Every insert reported as stored is in the file, under its own ID.
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests"), 2 * perProcess);
    EXPECT_EQ(scalarInt("SELECT COUNT(DISTINCT ID) FROM Korvel725AstrandTests"), 2 * perProcess);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests WHERE PersonID = 1"), perProcess);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM Korvel725AstrandTests WHERE PersonID = 2"), perProcess);
    CKadAstrandDataCtrl::TestsByPersonId all;
    ASSERT_TRUE(ctrl.LoadAll(all));
    std::set<int> inFile;
    for (const auto &[personId, tests] : all)
        for (const auto &t : tests)
            inFile.insert(t.GetID());
    // Every ID found in the file was reported by exactly one process, and nothing reported is
    // missing.
    EXPECT_EQ(inFile, reported);
    // The IDs are still the application's own: 1 to 1000 without gaps.
    EXPECT_EQ(*inFile.begin(), 1);
    EXPECT_EQ(*inFile.rbegin(), 2 * perProcess);
}
