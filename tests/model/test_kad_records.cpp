// Value semantics of the group, person and stored-test records.
#include "Ckadastrand.h"
#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "Ckadtestref.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "FixedClock.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <time.h>

namespace {

CKadPerson person(CKadGroup *g, int id, const char *last)
{
    CKadPerson p(g);
    p.SetID(id);
    p.SetLastName(last);
    return p;
}

std::vector<std::string> walk(CKadGroup &g)
{
    std::vector<std::string> names;
    for (CKadPerson *p = g.FirstPerson(); p; p = g.NextPerson())
        names.push_back(p->GetLastName());
    return names;
}

} // namespace

TEST(KadPerson, NewPersonHasDefaultsAndConstructionTime)
{
    // The fixed clock pins the current moment, so a new person's creation time can be compared
    // exactly.
    FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    CKadGroup g;
    const CKadPerson p(&g);
    EXPECT_EQ(p.GetGroup(), &g);
    EXPECT_EQ(p.GetID(), 0);
    EXPECT_EQ(p.GetHeight(), 175);
    EXPECT_EQ(p.GetWeight(), 70000);
    EXPECT_EQ(p.GetDateOfBirth(), 0.0);
    EXPECT_DOUBLE_EQ(p.GetCreated(), KadDateTime::fromQDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0))));
    EXPECT_TRUE(p.GetLastName().empty());
    EXPECT_TRUE(p.GetSex().empty());
    EXPECT_FALSE(p.IsMale());
}

TEST(KadPerson, TextsKeepTheirBytesAndNullSetsEmpty)
{
    CKadPerson p;
    // The old program's bytes are kept unconverted. An explicit length of 6 keeps the 0xFC byte as
    // part of the string.
    const std::string latin1("M\xFCller", 6); // Windows-1252 bytes from the old program
    p.SetLastName(latin1);
    EXPECT_EQ(p.GetLastName(), latin1);
    p.SetFirstName(static_cast<const char *>(nullptr));
    EXPECT_EQ(p.GetFirstName(), "");
    p.SetSex("M");
    EXPECT_TRUE(p.IsMale());
}

TEST(KadGroup, MemberAddressesStayValidWhileOthersComeAndGo)
{
    CKadGroup g;
    CKadPerson *first = g.AddPerson(person(&g, 1, "Aho"));
    CKadPerson *second = g.AddPerson(person(&g, 2, "Berg"));
    for (int i = 3; i < 200; ++i)
        g.AddPerson(person(&g, i, "Filler"));
    // A fresh record carrying only ID 1 removes the first member, so removal matches by ID and not
    // by name or address.
    g.RemovePerson(person(&g, 1, ""));
    EXPECT_EQ(second->GetLastName(), "Berg");
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(g.FirstPerson(), second);
    EXPECT_NE(g.FirstPerson(), first);
    // 199 members were added and one was removed, leaving 198.
    EXPECT_EQ(g.GetPersonCount(), 198u);
}

TEST(KadGroup, RemovePersonRemovesEveryMemberWithThatId)
{
    CKadGroup g;
    g.AddPerson(person(&g, 5, "A"));
    g.AddPerson(person(&g, 7, "B"));
    g.AddPerson(person(&g, 5, "C"));
    // Passing one of the group's own members must work too.
    g.RemovePerson(*g.FirstPerson());
    EXPECT_EQ(walk(g), std::vector<std::string>{"B"});
}

TEST(KadGroup, CursorEndsWithNullAndNestedWalkRestartsOuter)
{
    CKadGroup empty;
    EXPECT_EQ(empty.FirstPerson(), nullptr);
    EXPECT_EQ(empty.NextPerson(), nullptr);

    CKadGroup g;
    // Before FirstPerson has started a walk, NextPerson returns null.
    EXPECT_EQ(g.NextPerson(), nullptr); // no walk started
    g.AddPerson(person(&g, 1, "A"));
    g.AddPerson(person(&g, 2, "B"));
    g.AddPerson(person(&g, 3, "C"));
    EXPECT_EQ(g.FirstPerson()->GetLastName(), "A");
    EXPECT_EQ(g.NextPerson()->GetLastName(), "B");
    // A nested walk over the same record shares the cursor.
    EXPECT_EQ(walk(g).size(), 3u);
    EXPECT_EQ(g.NextPerson(), nullptr);
    EXPECT_EQ(g.NextPerson(), nullptr);
    // Members added after the walk ended are not reached by NextPerson.
    g.AddPerson(person(&g, 4, "D"));
    EXPECT_EQ(g.NextPerson(), nullptr);
}

TEST(KadGroup, RemovingTheMemberUnderTheCursorKeepsTheWalkGoing)
{
    CKadGroup g;
    g.AddPerson(person(&g, 1, "A"));
    g.AddPerson(person(&g, 2, "B"));
    g.AddPerson(person(&g, 3, "C"));
    // After FirstPerson returns A, removing B must leave the cursor valid, so the walk continues
    // with C.
    ASSERT_EQ(g.FirstPerson()->GetLastName(), "A"); // cursor now before B
    g.RemovePerson(person(&g, 2, ""));
    CKadPerson *next = g.NextPerson();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetLastName(), "C");
}

TEST(KadGroup, CopyCopiesMembersKeepsTheirGroupAndStartsWithoutCursor)
{
    CKadGroup original;
    original.SetID(9);
    original.SetName("Runners");
    original.SetContactEmail("a@b.c");
    original.SetCreated(45000.5);
    original.SetLegacyId("17");
    original.AddPerson(person(&original, 1, "A"));
    original.AddPerson(person(&original, 2, "B"));
    original.FirstPerson();
    original.NextPerson();
    original.NextPerson(); // original's walk is over

    // The first pass assigns from a copy-constructed temporary, and the second copy-assigns
    // directly. Both must give the same copy.
    for (int assign = 0; assign < 2; ++assign) {
        CKadGroup copy;
        if (assign)
            copy = original;
        else
            copy = CKadGroup(original);
        EXPECT_EQ(copy.GetID(), 9);
        EXPECT_EQ(copy.GetName(), "Runners");
        EXPECT_EQ(copy.GetContactEmail(), "a@b.c");
        EXPECT_EQ(copy.GetCreated(), 45000.5);
        EXPECT_EQ(copy.GetLegacyId(), "17");
        // The original's walk had ended, and the copy still starts without a walk, so NextPerson
        // gives null until FirstPerson is called.
        EXPECT_EQ(copy.NextPerson(), nullptr) << "cursor is not taken over";
        CKadPerson *first = copy.FirstPerson();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, original.GetMembers().begin().operator->()) << "members are copies";
        // The copied members still point at the original group and are not repointed at the copy.
        EXPECT_EQ(first->GetGroup(), &original);
        EXPECT_EQ(walk(copy), (std::vector<std::string>{"A", "B"}));
        copy.FirstPerson()->SetLastName("Changed");
        EXPECT_EQ(original.GetMembers().front().GetLastName(), "A");
    }
}

TEST(KadGroup, SelfAssignmentKeepsMembers)
{
    CKadGroup g;
    g.AddPerson(person(&g, 1, "A"));
    CKadGroup &same = g;
    // Assigning a group to itself must leave its one member in place.
    g = same;
    EXPECT_EQ(walk(g), std::vector<std::string>{"A"});
}

TEST(KadTests, NewTestsHaveDefaults)
{
    CKadPerson p;
    const CKadAstrand a(&p);
    const CKadWHO w;
    const CKadYMCA y(&p);
    for (const CKadBaseTest *t : {static_cast<const CKadBaseTest *>(&a), static_cast<const CKadBaseTest *>(&w),
                                  static_cast<const CKadBaseTest *>(&y)}) {
        EXPECT_EQ(t->GetID(), -1);
        EXPECT_EQ(t->GetLegacyId(), "0");
        EXPECT_EQ(t->GetCreated(), 0.0);
        EXPECT_TRUE(t->GetData().empty());
        EXPECT_TRUE(t->GetWorkloadInfo().empty());
        EXPECT_TRUE(t->GetBorgScale().empty());
        EXPECT_FALSE(t->GetBorgOn());
        EXPECT_EQ(t->GetMisc(), 0);
        EXPECT_EQ(t->GetPersonWeight(), 0.0);
    }
    EXPECT_EQ(a.GetPerson(), &p);
    // Constructed without a person, the WHO test has a null person.
    EXPECT_EQ(w.GetPerson(), nullptr);
    EXPECT_EQ(a.GetWorkload(), 0);
    EXPECT_EQ(w.GetPower1(), 0.0f);
    EXPECT_FALSE(y.GetPassed3());
    const CKadTestref r;
    EXPECT_EQ(r.GetID(), 0);
    EXPECT_EQ(r.GetCreated(), 0.0);
}

TEST(KadTests, CopyHasIndependentListsAndTheSamePerson)
{
    CKadPerson p;
    CKadAstrand a(&p);
    a.SetWorkload(600);
    a.SetAcceptedHr(142);
    a.SetSupervisor("Sue");
    for (int m = 1; m <= 12; ++m)
        a.AddData({60 * m, 100 + m, 0, 0, 0});
    a.SetWorkloadInfo({300, 450});
    a.SetBorgScale({11, 13});

    CKadAstrand copy(a);
    ASSERT_EQ(copy.GetData().size(), 12u);
    EXPECT_EQ(copy.GetData(), a.GetData());
    EXPECT_EQ(copy.GetPerson(), &p);
    EXPECT_EQ(copy.GetWorkload(), 600);
    EXPECT_EQ(copy.GetAcceptedHr(), 142);
    EXPECT_EQ(copy.GetSupervisor(), "Sue");

    // Reversing and extending the copy leaves the original's twelve records in order, from 60 up.
    // The copy's first record after reversing is the last minute, 720.
    copy.ReverseData();
    copy.AddData({780, 150, 0, 0, 0});
    copy.SetWorkloadInfo({});
    EXPECT_EQ(a.GetData().size(), 12u);
    EXPECT_EQ(a.GetData().front().Time, 60);
    EXPECT_EQ(copy.GetData().front().Time, 720);
    EXPECT_EQ(a.GetWorkloadInfo().size(), 2u);
}

TEST(KadStoredWhole, TruncatesTowardZeroAndStaysDefined)
{
    // Values are truncated toward zero, so -0.5 gives 0. NaN gives 0, and values outside the int32
    // range saturate at its limits instead of being undefined.
    const struct {
        float in;
        int32_t out;
    } cases[] = {{87.6f, 87},
                 {112.9f, 112},
                 {87.0f, 87},
                 {-0.5f, 0},
                 {-87.6f, -87},
                 {0.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {1e10f, std::numeric_limits<int32_t>::max()},
                 {-1e10f, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()}};
    for (const auto &c : cases)
        EXPECT_EQ(KadStoredWhole(c.in), c.out) << c.in;
}

// The ISO form keeps the stored wall-clock time; values out of range read as
// the epoch's midnight, as everywhere else.
TEST(KadDateTimeIso, StoredValuesAsIsoDateAndTime)
{
    // Values count days from 1899-12-30. -1.5 is a day and a half earlier, and a fraction just
    // short of midnight reads 23:59:59 rather than rolling over to the next day.
    const struct {
        TDateTime value;
        const char *iso;
    } cases[] = {
        {KadDateTime::fromQDateTime(QDateTime(QDate(2010, 5, 6), QTime(10, 30, 15))), "2010-05-06T10:30:15"},
        {KadDateTime::fromQDate(QDate(1980, 2, 3)), "1980-02-03T00:00:00"},
        {0.0, "1899-12-30T00:00:00"},
        {-1.5, "1899-12-28T12:00:00"},
        {40000.0 + 86399.9999 / 86400.0, "2009-07-06T23:59:59"},
        {std::nan(""), "1899-12-30T00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KadDateTime::isoDateTime(c.value).toStdString(), c.iso) << c.value;
}

namespace {

// Runs the body in another time zone, and restores the one before.
class InTimeZone {
public:
    // This records whether TZ was set at all, so an unset TZ is restored as unset rather than
    // empty. tzset() makes the C library take up each change.
    explicit InTimeZone(const char *zone) : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~InTimeZone()
    {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray before_;
};

} // namespace

// The list and statistics formats show the stored wall-clock time as it is,
// also a time the local clock skips when daylight saving starts.
TEST(KadDateTimeFormats, ShowTheStoredWallClockTime)
{
    // In Helsinki 03:30 on 2021-03-28 does not exist on the local clock, and 03:30 on 2021-10-31
    // occurs twice. Both must still show as stored, and the statistics format drops leading zeros.
    const InTimeZone helsinki("Europe/Helsinki");
    const struct {
        TDateTime value;
        const char *list;
        const char *statistics;
        const char *time;
    } cases[] = {
        {KadDateTime::fromQDate(QDate(2010, 5, 6)) + (10 * 3600 + 30 * 60 + 5) / 86400.0, "06.05.2010  10:30:05",
         "6.5.2010  10:30:05", "10:30:05"},
        {KadDateTime::fromQDate(QDate(2021, 3, 28)) + (3 * 3600 + 30 * 60) / 86400.0, "28.03.2021  03:30:00",
         "28.3.2021  3:30:00", "03:30:00"},
        {KadDateTime::fromQDate(QDate(2021, 10, 31)) + (3 * 3600 + 30 * 60) / 86400.0, "31.10.2021  03:30:00",
         "31.10.2021  3:30:00", "03:30:00"},
        {0.0, "30.12.1899  00:00:00", "30.12.1899  0:00:00", "00:00:00"},
        {std::nan(""), "30.12.1899  00:00:00", "30.12.1899  0:00:00", "00:00:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KadDateTime::listDateTime(c.value).toStdString(), c.list) << c.value;
        EXPECT_EQ(KadDateTime::shortDateTime(c.value).toStdString(), c.statistics) << c.value;
        EXPECT_EQ(KadDateTime::shortTime(c.value).toStdString(), c.time) << c.value;
    }
}

// Now() is the local time the system gives, in a zone far from UTC and with
// a half-hour offset.
TEST(KadDateTimeNow, IsTheLocalTimeOfTheSystem)
{
    const InTimeZone kolkata("Asia/Kolkata");
    // The offset is asked of the system at most once a second; one asked in
    // the zone before is not to be used here.
    QThread::msleep(1100);
    for (int i = 0; i < 3; ++i) {
        const TDateTime before = KadDateTime::fromQDateTime(QDateTime::currentDateTime());
        const TDateTime now = KadDateTime::Now();
        const TDateTime after = KadDateTime::fromQDateTime(QDateTime::currentDateTime());
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
        const TDateTime utc = KadDateTime::fromQDateTime(QDateTime::currentDateTimeUtc());
        // The difference in days times 24 gives hours, which is 5.5 in Kolkata. The 0.01-hour
        // tolerance covers the time between the two calls.
        EXPECT_NEAR((now - utc) * 24.0, 5.5, 0.01);
    }
}
