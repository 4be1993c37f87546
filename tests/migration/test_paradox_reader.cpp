// The Paradox table reader on tables written by the test fixture: every
// table of the old database, every field type, the string-parameter filter,
// and damaged, missing and foreign files.

#include "ParadoxFixture.h"
#include "ParadoxTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>

using namespace ParadoxFixture;
using Kind = ParadoxValue::Kind;

namespace {

// One millisecond as a fraction of a day, since a TDateTime counts days: 1 / 86,400,000. The tests
// use it as the tolerance wherever a value passes through the millisecond timestamps, so rounding
// to the nearest millisecond does not fail an exact comparison.
constexpr double kOneMs = 1.0 / 86400000.0;

// Builds a TDateTime from a calendar date. The time parts default to zero, so at(1999, 12, 31) is
// exactly midnight, which the tests rely on to get date-only text and exact equality.
TDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

// Returns an empty array when the file cannot be opened. The tests only read files the fixture has
// just written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Overwrites in place and then sets the size: truncating to zero first makes
// some file systems write the data out at once, which slows the damage loop
// below by an order of magnitude.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Opening ReadWrite creates a missing file and keeps the old bytes, which write then
    // overwrites from position 0. resize cuts off any tail left from longer earlier content. These
    // ASSERTs return only from this helper, so callers in a loop must check HasFatalFailure
    // themselves.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.resize(bytes.size()));
}

// Little-endian 16-bit read. Each byte is cast to uint8_t first so that a char of 0x80 or more is
// not sign-extended into the high bits. For example, bytes 0x34 0x12 give 0x1234.
uint16_t le16(const QByteArray &b, int pos)
{
    return uint16_t(uint8_t(b[pos]) | (uint8_t(b[pos + 1]) << 8));
}

// Joins two little-endian halves. The bytes 78 56 34 12 give 0x12345678.
uint32_t le32(const QByteArray &b, int pos) { return uint32_t(le16(b, pos)) | (uint32_t(le16(b, pos + 2)) << 16); }

// Writes v lowest byte first, the mirror of le32. The value 0x12345678 becomes 78 56 34 12 at
// pos..pos+3.
void putLe32(QByteArray &b, int pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// Byte position of field fieldIndex of the first record in a table written
// by the fixture (one data block chain starting with block 1).
int firstRecordField(const QByteArray &db, const std::vector<Column> &columns, int fieldIndex)
{
    // The 16-bit value at offset 2 is the header size; the other tests read it the same way as
    // headerSize.
    int offset = le16(db, 2) + 6; // header, then the block header
    // Adds up the widths of the fields before fieldIndex. Numeric, date and logical types have
    // fixed widths, and every other type takes the column's declared length. Columns Short, Long
    // give header + 6 + 2 + 4.
    for (int i = 0; i < fieldIndex; ++i) {
        const Column &c = columns[size_t(i)];
        switch (c.type) {
        case ParadoxFieldType::Short: offset += 2; break;
        case ParadoxFieldType::Long:
        case ParadoxFieldType::AutoInc:
        case ParadoxFieldType::Date:
        case ParadoxFieldType::Time: offset += 4; break;
        case ParadoxFieldType::Number:
        case ParadoxFieldType::Currency:
        case ParadoxFieldType::Timestamp: offset += 8; break;
        case ParadoxFieldType::Logical: offset += 1; break;
        default: offset += c.length; break;
        }
    }
    return offset;
}

// Each test gets a fresh temporary directory, which QTemporaryDir removes with its contents when
// the fixture is destroyed. As a result, tables written by one test are never seen by another.
class ParadoxReaderTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString dir() const { return tmp.path(); }
    // Joins the bare name to the temporary directory without adding an extension. Finding the .DB
    // file from such a name is left to the reader.
    std::string table(const char *name) const { return QDir(tmp.path()).filePath(name).toStdString(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value. On failure it returns whatever rows it has, and the caller's ASSERT_EQ on
    // the row count stops the test.
    std::vector<ParadoxRow> selectAll(const char *name)
    {
        ParadoxTable t;
        EXPECT_TRUE(t.Open(table(name))) << t.LastError();
        std::vector<ParadoxRow> rows;
        EXPECT_TRUE(t.SelectAll(rows)) << t.LastError();
        return rows;
    }
};

// ---------------------------------------------------------------------------
// Availability and field lists
// ---------------------------------------------------------------------------

TEST(ParadoxAvailability, LibraryInitialisesAndReportsItsVersion)
{
    // Starts non-empty so the check below proves that IsUsable clears the reason on success rather
    // than leaving it untouched.
    std::string why = "unchanged";
    std::string version;
    EXPECT_TRUE(ParadoxTable::IsUsable(&why, &version));
    EXPECT_TRUE(why.empty());
    EXPECT_NE(version.find('.'), std::string::npos) << version;
}

TEST_F(ParadoxReaderTest, EachOldTableHasTheFieldsTheImportReads)
{
    // Each table is written with no rows, so this test checks only the header: field names, code
    // page and memo path.
    ASSERT_TRUE(writeGroups(dir(), {}));
    ASSERT_TRUE(writePersons(dir(), {}));
    ASSERT_TRUE(writeAstrand(dir(), {}));
    ASSERT_TRUE(writeWho(dir(), {}));
    ASSERT_TRUE(writeYmca(dir(), {}));

    const struct {
        const char *table;
        std::vector<const char *> fields;
    } cases[] = {
        {"GROUPS", {"ID", "Name", "ContactFirstName", "ContactLastName", "ContactPhone", "AdditionalInfo",
                    "ContactEmail", "Created"}},
        {"PERSONS", {"ID", "GroupID", "FirstName", "LastName", "StreetAddress", "PostCode", "Town", "Country",
                     "Phone", "Email", "Sex", "AdditionalInfo", "DateOfBirth", "Created", "Weight", "Height"}},
        {"Astra604", {"Id", "Created", "Supervisor", "AdditionalInfo", "PersonWeight", "MaxHeartRate", "WorkLoad",
                      "Rate", "TestData"}},
        {"WHO604", {"ID", "Created", "Supervisor", "AdditionalInfo", "PersonWeight", "MaxHeartRate", "Power1",
                    "Power2", "Power3", "Rate1", "Rate2", "Rate3"}},
        {"YMCA604", {"ID", "Created", "Supervisor", "AdditionalInfo", "PersonWeight", "MaxHeartRate", "Passed3",
                     "WorkLoad2", "WorkLoad3", "Rate1", "Rate2", "Rate3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        ParadoxTable t;
        ASSERT_TRUE(t.Open(table(c.table))) << t.LastError();
        EXPECT_EQ(t.RecordCount(), 0);
        EXPECT_EQ(t.CodePage(), 1252);
        // Even a table with no rows has a memo path.
        EXPECT_FALSE(t.MemoPath().empty());
        for (const char *f : c.fields)
            EXPECT_GE(t.FieldIndex(f), 0) << f;
        // Together with the lookups above, the equal count shows the table has exactly these
        // fields and no others.
        EXPECT_EQ(t.Fields().size(), c.fields.size());
        std::vector<ParadoxRow> rows;
        // Selecting from an empty table succeeds and yields no rows; it is not an error.
        EXPECT_TRUE(t.SelectAll(rows));
        EXPECT_TRUE(rows.empty());
    }
}

// ---------------------------------------------------------------------------
// Round trips of the old tables
// ---------------------------------------------------------------------------

TEST_F(ParadoxReaderTest, GroupsRoundTripWithNullsMemoAnd8BitText)
{
    const std::string longInfo(300, 'x'); // beyond the 30 bytes kept in the record
    std::vector<GroupRow> groups(3);
    groups[0] = {7, "Runners", "Ann", "M\xFCller", "+358 40 123", "short note", "ann@example.org",
                 at(2004, 5, 3, 14, 3, 0)};
    groups[1] = {8, "Walkers", "", "", "", longInfo, "", at(1999, 12, 31)};
    groups[2].id = 9; // everything else NULL
    ASSERT_TRUE(writeGroups(dir(), groups));

    const auto rows = selectAll("GROUPS");
    ASSERT_EQ(rows.size(), 3u);

    EXPECT_EQ(rows[0].Value("ID").AsText(), "7");
    // Field names are looked up without regard to case: "id" and "NAME" find "ID" and "Name".
    EXPECT_EQ(rows[0].Value("id").AsInteger(), 7);
    EXPECT_EQ(rows[0].Value("NAME").AsText(), "Runners");
    EXPECT_EQ(rows[0].Value("ContactLastName").AsText(), "M\xFCller"); // bytes kept, not decoded
    EXPECT_EQ(rows[0].Value("ContactPhone").AsText(), "+358 40 123");
    EXPECT_EQ(rows[0].Value("AdditionalInfo").AsText(), "short note");
    EXPECT_EQ(rows[0].Value("ContactEmail").AsText(), "ann@example.org");
    // Compared within a millisecond because the timestamp is stored in milliseconds. The text form
    // uses the day and month without leading zeros and a time with two-digit parts.
    EXPECT_NEAR(rows[0].Value("Created").AsDateTime(), at(2004, 5, 3, 14, 3, 0), kOneMs);
    EXPECT_EQ(rows[0].Value("Created").AsText(), "3.5.2004 14:03:00");

    EXPECT_EQ(rows[1].Value("AdditionalInfo").AsText(), longInfo);
    EXPECT_EQ(rows[1].Value("Created").AsText(), "31.12.1999"); // midnight: no time
    // An empty string written by the fixture reads back as NULL, not as an empty text value.
    EXPECT_TRUE(rows[1].Value("ContactFirstName").IsNull());

    // A NULL value converts to neutral defaults in every form: empty text, 0 and 0.0.
    for (const char *f : {"Name", "ContactFirstName", "AdditionalInfo", "Created"}) {
        SCOPED_TRACE(f);
        const ParadoxValue &v = rows[2].Value(f);
        EXPECT_TRUE(v.IsNull());
        EXPECT_EQ(v.AsText(), "");
        EXPECT_EQ(v.AsInteger(), 0);
        EXPECT_EQ(v.AsDateTime(), 0.0);
    }
    // An unknown field name yields a NULL value rather than a failure, so a lookup typo would show
    // up as a NULL.
    EXPECT_TRUE(rows[2].Value("NoSuchField").IsNull());
}

TEST_F(ParadoxReaderTest, PersonsRoundTripDatesNumbersAndText)
{
    PersonRow p;
    p.id = 12;
    p.groupId = 7;
    p.firstName = "Eva";
    p.lastName = "Lind";
    p.streetAddress = "Main Street 1";
    p.postCode = "00100";
    p.town = "Helsinki";
    p.country = "Finland";
    p.phone = "555";
    p.email = "eva@example.org";
    p.sex = "F";
    p.additionalInfo = "Prefers mornings";
    p.dateOfBirth = at(1970, 2, 28);
    p.created = at(2005, 1, 9, 8, 30, 15);
    p.weight = 72.5;
    p.height = 168;
    // Only the ID is set; every other field of this row reads back as NULL below.
    PersonRow empty;
    empty.id = 13;
    ASSERT_TRUE(writePersons(dir(), {p, empty}));

    const auto rows = selectAll("PERSONS");
    ASSERT_EQ(rows.size(), 2u);
    const ParadoxRow &r = rows[0];
    const struct {
        const char *field;
        const char *text;
    } texts[] = {{"ID", "12"},          {"GroupID", "7"},        {"FirstName", "Eva"},
                 {"LastName", "Lind"},  {"StreetAddress", "Main Street 1"}, {"PostCode", "00100"},
                 {"Town", "Helsinki"},  {"Country", "Finland"},  {"Phone", "555"},
                 {"Email", "eva@example.org"}, {"Sex", "F"},     {"AdditionalInfo", "Prefers mornings"},
                 {"DateOfBirth", "28.2.1970"}, {"Created", "9.1.2005 08:30:15"}, {"Weight", "72.5"},
                 {"Height", "168"}};
    for (const auto &t : texts)
        EXPECT_EQ(r.Value(t.field).AsText(), t.text) << t.field;

    EXPECT_EQ(r.Value("DateOfBirth").kind(), Kind::Date);
    // Compared exactly, because a date-only field holds whole days, so no millisecond rounding
    // applies.
    EXPECT_EQ(r.Value("DateOfBirth").AsDateTime(), at(1970, 2, 28));
    EXPECT_EQ(r.Value("Created").kind(), Kind::Timestamp);
    EXPECT_NEAR(r.Value("Created").AsDateTime(), at(2005, 1, 9, 8, 30, 15), kOneMs);
    EXPECT_DOUBLE_EQ(r.Value("Weight").AsFloat(), 72.5);
    EXPECT_EQ(r.Value("Weight").AsInteger(), 72); // 72.5 rounds half to even
    EXPECT_EQ(r.Value("Height").AsInteger(), 168);
    EXPECT_DOUBLE_EQ(r.Value("Height").AsFloat(), 168.0);

    EXPECT_EQ(rows[1].Value("ID").AsInteger(), 13);
    for (const char *f : {"GroupID", "DateOfBirth", "Weight", "Height", "Sex"})
        EXPECT_TRUE(rows[1].Value(f).IsNull()) << f;
}

TEST_F(ParadoxReaderTest, AstrandTestDataBlobsOfEverySizeRoundTrip)
{
    // Sizes chosen for the memo file's two block kinds: small lists share
    // 4K blocks in 16-byte slots, a list over 2K gets blocks of its own.
    std::vector<std::vector<int32_t>> lists = {
        {}, {0}, {120}, {120, 130, 135}, std::vector<int32_t>(40, 150), std::vector<int32_t>(700, 99)};
    // More than 64 small lists, the number of slots in a shared block.
    for (int i = 0; i < 150; ++i)
        lists.push_back({100 + i, 110 + i, 120 + i, 130 + i, 140 + i});

    std::vector<AstrandRow> tests;
    for (size_t i = 0; i < lists.size(); ++i) {
        AstrandRow a;
        // IDs cycle through 1000..1002, so several rows share an ID; the reader must keep them
        // all, in order.
        a.id = int32_t(1000 + i % 3);
        // Each row's Created is one day later than the previous one, so the Created values differ.
        a.created = at(2006, 3, 1, 10, 0, 0) + double(i);
        a.supervisor = "Dr. " + std::to_string(i);
        a.personWeight = 80.25;
        a.maxHeartRate = 190;
        a.workLoad = 900;
        a.rate = 145;
        a.testData = heartRates(lists[i]);
        tests.push_back(a);
    }
    ASSERT_TRUE(writeAstrand(dir(), tests));

    const auto rows = selectAll("Astra604");
    ASSERT_EQ(rows.size(), lists.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        std::string blob;
        std::string error;
        EXPECT_TRUE(rows[i].Value("TestData").AsBlob(blob, &error)) << error;
        EXPECT_EQ(blob, heartRates(lists[i]));
        EXPECT_EQ(rows[i].Value("TestData").IsNull(), lists[i].empty());
        EXPECT_EQ(rows[i].Value("Supervisor").AsText(), "Dr. " + std::to_string(i));
        EXPECT_EQ(rows[i].Value("WorkLoad").AsInteger(), 900);
        EXPECT_EQ(rows[i].Value("Rate").AsInteger(), 145);
        EXPECT_DOUBLE_EQ(rows[i].Value("PersonWeight").AsFloat(), 80.25);
        // 80.25 converts to the integer 80.
        EXPECT_EQ(rows[i].Value("PersonWeight").AsInteger(), 80);
    }
}

TEST_F(ParadoxReaderTest, WhoAndYmcaRoundTripIntegersAndLogicals)
{
    WhoRow w;
    w.id = 5;
    w.created = at(2007, 6, 1, 9, 0, 0);
    w.power1 = 50;
    w.power2 = 100;
    w.power3 = 150;
    w.rate1 = 110;
    w.rate2 = 130;
    w.rate3 = 150;
    ASSERT_TRUE(writeWho(dir(), {w}));
    std::vector<YmcaRow> ymca(3);
    ymca[0].id = 5;
    ymca[0].passed3 = true;
    ymca[0].workLoad2 = 300;
    // A negative integer survives the round trip with its sign.
    ymca[0].workLoad3 = -1;
    ymca[1].id = 6;
    ymca[1].passed3 = false;
    ymca[2].id = 7; // Passed3 NULL
    ASSERT_TRUE(writeYmca(dir(), ymca));

    const auto who = selectAll("WHO604");
    ASSERT_EQ(who.size(), 1u);
    const int expected[] = {50, 100, 150, 110, 130, 150};
    const char *names[] = {"Power1", "Power2", "Power3", "Rate1", "Rate2", "Rate3"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(who[0].Value(names[i]).AsInteger(), expected[i]) << names[i];

    const auto rows = selectAll("YMCA604");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Value("Passed3").kind(), Kind::Boolean);
    EXPECT_TRUE(rows[0].Value("Passed3").AsBoolean());
    // Logicals render as "True" and "False" in text.
    EXPECT_EQ(rows[0].Value("Passed3").AsText(), "True");
    EXPECT_FALSE(rows[1].Value("Passed3").AsBoolean());
    EXPECT_FALSE(rows[1].Value("Passed3").IsNull());
    EXPECT_EQ(rows[1].Value("Passed3").AsText(), "False");
    EXPECT_TRUE(rows[2].Value("Passed3").IsNull());
    // A NULL logical reads as false, just as a stored false does. Only IsNull tells them apart.
    EXPECT_FALSE(rows[2].Value("Passed3").AsBoolean());
    EXPECT_EQ(rows[0].Value("WorkLoad2").AsInteger(), 300);
    EXPECT_EQ(rows[0].Value("WorkLoad3").AsInteger(), -1);
}

// Every field type, once with a value and once NULL, in one table.
TEST_F(ParadoxReaderTest, EveryFieldTypeDecodesAndEveryNullIsNull)
{
    using T = ParadoxFieldType;
    // Each case gives the column definition, the cell written into the first row, and what the
    // reader must return for that cell: its kind, its text, and its float and integer forms. The
    // second row holds NULL in every column.
    const struct Case {
        Column column;
        Cell cell;
        Kind kind;
        std::string text;
        double asFloat;
        int asInteger;
    } cases[] = {
        {{"Alpha", T::Alpha, 10}, Cell::text("abc"), Kind::Text, "abc", 0.0, 0},
        {{"AlphaNum", T::Alpha, 10}, Cell::text(" 42 "), Kind::Text, " 42 ", 42.0, 42},
        {{"AlphaFull", T::Alpha, 3}, Cell::text("xyz"), Kind::Text, "xyz", 0.0, 0},
        {{"ShortNeg", T::Short, 0}, Cell::integer(-5), Kind::Integer, "-5", -5.0, -5},
        {{"ShortMax", T::Short, 0}, Cell::integer(32767), Kind::Integer, "32767", 32767.0, 32767},
        {{"LongNeg", T::Long, 0}, Cell::integer(-70000), Kind::Integer, "-70000", -70000.0, -70000},
        {{"LongZero", T::Long, 0}, Cell::integer(0), Kind::Integer, "0", 0.0, 0},
        {{"Counter", T::AutoInc, 0}, Cell::integer(123456), Kind::Integer, "123456", 123456.0, 123456},
        {{"NumNeg", T::Number, 0}, Cell::number(-1.5), Kind::Float, "-1.5", -1.5, -2},
        {{"NumZero", T::Number, 0}, Cell::number(0.0), Kind::Float, "0", 0.0, 0},
        {{"NumHalf", T::Number, 0}, Cell::number(2.5), Kind::Float, "2.5", 2.5, 2},
        {{"Money", T::Currency, 0}, Cell::number(19.99), Kind::Float, "19.99", 19.99, 20},
        {{"Yes", T::Logical, 0}, Cell::boolean(true), Kind::Boolean, "True", 1.0, 1},
        {{"No", T::Logical, 0}, Cell::boolean(false), Kind::Boolean, "False", 0.0, 0},
        {{"Day", T::Date, 0}, Cell::dateTime(at(2001, 9, 11)), Kind::Date, "11.9.2001", at(2001, 9, 11), 37145},
        {{"Clock", T::Time, 0}, Cell::dateTime(0.75), Kind::Time, "18:00:00", 0.75, 0},
        {{"Stamp", T::Timestamp, 0}, Cell::dateTime(at(2010, 10, 10, 10, 10, 10)), Kind::Timestamp,
         "10.10.2010 10:10:10", at(2010, 10, 10, 10, 10, 10), 40461},
        {{"OldStamp", T::Timestamp, 0}, Cell::dateTime(at(1850, 1, 1, 6, 0, 0)), Kind::Timestamp,
         "1.1.1850 06:00:00", at(1850, 1, 1, 6, 0, 0), -18260},
        {{"Note", T::Memo, 15}, Cell::text("in record"), Kind::Text, "in record", 0.0, 0},
        {{"LongNote", T::Memo, 15}, Cell::text(std::string(100, 'n')), Kind::Text, std::string(100, 'n'), 0.0, 0},
        {{"Styled", T::FormattedMemo, 10}, Cell::text("styled"), Kind::Text, "styled", 0.0, 0},
        {{"Data", T::Blob, 10}, Cell::text(std::string("\x00\x01\x02", 3)), Kind::Bytes, std::string("\x00\x01\x02", 3),
         0.0, 0},
        {{"Raw", T::Bytes, 4}, Cell::text(std::string("\x01\x00\xFF\x7F", 4)), Kind::Bytes,
         std::string("\x01\x00\xFF\x7F", 4), 0.0, 0},
    };
    std::vector<Column> columns;
    Row values;
    Row nulls;
    for (const Case &c : cases) {
        columns.push_back(c.column);
        values.push_back(c.cell);
        nulls.push_back(Cell::null());
    }
    const QString path = QDir(dir()).filePath("ALLTYPES.DB");
    std::string error;
    // Two rows are written: the values, then a row of NULLs. The checks below index the result by
    // column position.
    ASSERT_TRUE(writeTable(path, columns, {values, nulls}, &error)) << error;

    ParadoxTable t;
    ASSERT_TRUE(t.Open(path.toStdString())) << t.LastError();
    std::vector<ParadoxRow> rows;
    ASSERT_TRUE(t.SelectAll(rows)) << t.LastError();
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.column.name);
        EXPECT_EQ(t.Fields()[i].type, c.column.type);
        const ParadoxValue &v = rows[0].Value(int(i));
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.AsText(), c.text);
        // The float form of every case is compared within a millisecond, which covers both the
        // dates and the plain numbers.
        EXPECT_NEAR(v.AsFloat(), c.asFloat, kOneMs);
        EXPECT_EQ(v.AsInteger(), c.asInteger);
        const ParadoxValue &n = rows[1].Value(int(i));
        EXPECT_TRUE(n.IsNull());
        EXPECT_EQ(n.AsText(), "");
        EXPECT_EQ(n.AsFloat(), 0.0);
        EXPECT_FALSE(n.AsBoolean());
    }
}

// Paradox dates count days with 1.1.0001 as day 1, so a day count minus 693594 gives the
// TDateTime: 730120 − 693594 = 36526 for 1.1.2000. A timestamp is that day count in milliseconds
// plus the time of day in milliseconds.
TEST(ParadoxTimeTest, DatesAndTimestampsMapToTDateTime)
{
    const struct {
        const char *what;
        int32_t days;
        TDateTime t;
    } dates[] = {
        {"1.1.0001, the first Paradox day", 1, -693593.0},
        {"30.12.1899, TDateTime zero", 693594, 0.0},
        {"1.1.2000", 730120, 36526.0},
        {"29.2.2004", 731640, at(2004, 2, 29)},
    };
    for (const auto &d : dates) {
        SCOPED_TRACE(d.what);
        // Both directions are checked exactly, so the conversion must be exact for whole days.
        EXPECT_EQ(ParadoxTime::dateToDateTime(d.days), d.t);
        EXPECT_EQ(ParadoxTime::dateTimeToDate(d.t), d.days);
        // A timestamp at midnight is the day count in milliseconds.
        EXPECT_EQ(ParadoxTime::dateTimeToTimestamp(d.t), double(d.days) * 86400000.0);
        EXPECT_EQ(ParadoxTime::timestampToDateTime(double(d.days) * 86400000.0), d.t);
    }
    const struct {
        const char *what;
        TDateTime t;
    } stamps[] = {
        {"noon on 1.1.2000", 36526.5},
        {"a second before midnight", at(2003, 7, 4, 23, 59, 59)},
        {"18:00 on 28.12.1899 (negative: the day is the floor)", -1.25},
        {"an afternoon in 1850", at(1850, 6, 1, 15, 30, 0)},
    };
    for (const auto &s : stamps) {
        SCOPED_TRACE(s.what);
        // Times of day pass through milliseconds, so the round trip is compared within one
        // millisecond.
        EXPECT_NEAR(ParadoxTime::timestampToDateTime(ParadoxTime::dateTimeToTimestamp(s.t)), s.t, kOneMs);
    }
    // The day of -1.25 is its floor, -2, which is day 693594 − 2 = 693592. The remaining 0.75 day
    // is 18 hours, or 64,800,000 ms, added to that day count times 86,400,000.
    EXPECT_EQ(ParadoxTime::dateTimeToTimestamp(-1.25), 693592.0 * 86400000.0 + 64800000.0);
    EXPECT_EQ(ParadoxTime::dateTimeToDate(-1.25), 693592);
    // A time field is milliseconds since midnight: half a day is 43,200,000.
    EXPECT_EQ(ParadoxTime::dateTimeToTime(0.5), 43200000);
    EXPECT_EQ(ParadoxTime::timeToDateTime(43200000), 0.5);
}

// ---------------------------------------------------------------------------
// The filter on one string parameter
// ---------------------------------------------------------------------------

TEST_F(ParadoxReaderTest, SelectFiltersOnOneStringParameter)
{
    std::vector<PersonRow> persons(5);
    // One person has a NULL GroupID and one has an empty Sex, which reads as NULL. These show that
    // NULLs never match the filter.
    const std::optional<int32_t> groups[] = {1, 1, 2, std::nullopt, 10};
    const char *sexes[] = {"F", "M", "F", "M", ""};
    for (int i = 0; i < 5; ++i) {
        persons[size_t(i)].id = 100 + i;
        persons[size_t(i)].groupId = groups[i];
        persons[size_t(i)].sex = sexes[i];
        // Weights run from 60.0 to 64.0, so the filter on "62" must find only the person with ID
        // 102.
        persons[size_t(i)].weight = 60.0 + i;
    }
    ASSERT_TRUE(writePersons(dir(), persons));
    std::vector<YmcaRow> ymca(3);
    ymca[0].id = 100;
    ymca[0].passed3 = true;
    ymca[1].id = 101;
    ymca[1].passed3 = false;
    // A second YMCA row with ID 100 and a NULL Passed3. The Id filter returns both ID 100 rows,
    // while the Passed3 filter on "True" returns only the first.
    ymca[2].id = 100;
    ASSERT_TRUE(writeYmca(dir(), ymca));

    const struct {
        const char *table;
        const char *field;
        const char *parameter;
        std::vector<int> ids;    // expected IDs, in file order
        const char *errorPart;   // set when the selection must fail
    } cases[] = {
        {"PERSONS", "GroupID", "1", {100, 101}, nullptr},
        {"PERSONS", "GroupID", "2", {102}, nullptr},
        {"PERSONS", "GroupID", "10", {104}, nullptr},       // not a prefix match on "1"
        {"PERSONS", "groupid", " 1 ", {100, 101}, nullptr}, // any case; blanks around a number
        {"PERSONS", "GroupID", "3", {}, nullptr},
        {"PERSONS", "GroupID", "1.0", {100, 101}, nullptr},
        {"PERSONS", "Sex", "F", {100, 102}, nullptr},
        {"PERSONS", "Sex", "f", {}, nullptr},               // text compares byte for byte
        {"PERSONS", "Sex", "", {}, nullptr},                // NULL never matches
        {"PERSONS", "Weight", "62", {102}, nullptr},
        {"YMCA604", "Id", "100", {100, 100}, nullptr},
        {"YMCA604", "Passed3", "True", {100}, nullptr},
        {"YMCA604", "Passed3", "false", {101}, nullptr},
        {"PERSONS", "GroupID", "abc", {}, "GroupID"},
        {"PERSONS", "NoSuchField", "1", {}, "NoSuchField"},
        {"YMCA604", "Passed3", "maybe", {}, "Passed3"},
        {"PERSONS", "AdditionalInfo", "x", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field + " = '" + c.parameter + "'");
        ParadoxTable t;
        ASSERT_TRUE(t.Open(table(c.table))) << t.LastError();
        std::vector<ParadoxRow> rows;
        const bool ok = t.Select(rows, c.field, c.parameter);
        if (c.errorPart) {
            EXPECT_FALSE(ok);
            EXPECT_NE(t.LastError().find(c.errorPart), std::string::npos) << t.LastError();
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_TRUE(ok) << t.LastError();
        std::vector<int> ids;
        for (const ParadoxRow &r : rows)
            ids.push_back(r.Value("ID").AsInteger());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ParadoxReaderTest, TablesAreFoundWithoutExtensionAndInAnyCase)
{
    ASSERT_TRUE(writeGroups(dir(), {GroupRow{1, "A", "", "", "", "", "", std::nullopt}}));
    // The data file is renamed to lower case and the memo file to mixed case. The reader must find
    // both from any spelling of the table name, with or without the extension.
    ASSERT_TRUE(QFile::rename(QDir(dir()).filePath("GROUPS.DB"), QDir(dir()).filePath("groups.db")));
    ASSERT_TRUE(QFile::rename(QDir(dir()).filePath("GROUPS.MB"), QDir(dir()).filePath("Groups.mb")));
    for (const char *name : {"GROUPS", "groups", "Groups.DB", "groups.db"}) {
        SCOPED_TRACE(name);
        ParadoxTable t;
        ASSERT_TRUE(t.Open(table(name))) << t.LastError();
        EXPECT_EQ(t.RecordCount(), 1);
        // The memo path reports the name as it is on disk, "Groups.mb", not one built from the
        // name that was asked for.
        EXPECT_NE(t.MemoPath().find("Groups.mb"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Missing, empty, foreign and damaged files
// ---------------------------------------------------------------------------

TEST_F(ParadoxReaderTest, UnreadableTablesFailWithAClearMessage)
{
    std::vector<AstrandRow> tests(3);
    for (size_t i = 0; i < tests.size(); ++i) {
        tests[i].id = int32_t(i);
        tests[i].testData = heartRates({120, 130, 140});
    }
    ASSERT_TRUE(writeAstrand(dir(), tests));
    const QString db = QDir(dir()).filePath("Astra604.DB");
    const QString mb = QDir(dir()).filePath("Astra604.MB");
    const QByteArray good = readAll(db);
    // The header size, read from offset 2 as in firstRecordField. The cut points below are placed
    // relative to it.
    const int headerSize = le16(good, 2);

    // A fixed seed makes the noise, and so the "random bytes" case, the same on every run.
    std::mt19937 random(614);
    QByteArray noise(4096, '\0');
    for (char &c : noise)
        c = char(random() & 0xFF);

    const struct {
        const char *what;
        std::function<void()> damage;
        const char *messagePart;
    } cases[] = {
        {"missing table", [&] { QFile::remove(db); }, "does not exist"},
        {"missing memo file", [&] { QFile::remove(mb); }, "memo file"},
        {"zero-length table", [&] { writeAll(db, {}); }, "is empty"},
        {"a few bytes", [&] { writeAll(db, good.left(10)); }, "not a Paradox table"},
        {"cut inside the header", [&] { writeAll(db, good.left(headerSize - 100)); }, "damaged"},
        {"cut after the header", [&] { writeAll(db, good.left(headerSize)); }, "cut short"},
        {"cut inside the records", [&] { writeAll(db, good.left(headerSize + 6 + 50)); }, "cut short"},
        {"random bytes", [&] { writeAll(db, noise); }, "not a Paradox table"},
        {"a text file", [&] { writeAll(db, QByteArray("GROUPS;PERSONS\r\n").repeated(200)); }, "not a Paradox"},
        {"a directory", [&] { QFile::remove(db); QDir(dir()).mkdir("Astra604.DB"); }, "does not exist"},
        {"an index file", [&] { QByteArray b = good; b[4] = 1; writeAll(db, b); }, "not a data table"},
        // pxlib lays the header out by the version and knows none above 12.
        {"an unknown file version", [&] { QByteArray b = good; b[0x39] = 13; writeAll(db, b); }, "file version 13"},
        {"password-protected",
         [&] { QByteArray b = good; putLe32(b, 0x5C, 0x12345678); writeAll(db, b); }, "password"},
        {"record count too high", [&] { QByteArray b = good; putLe32(b, 6, 4); writeAll(db, b); }, "3"},
        {"block chain in a circle",
         [&] { QByteArray b = good; b[headerSize] = 1; b[headerSize + 1] = 0; writeAll(db, b); }, "circle"},
        {"memo file without header", [&] { writeAll(mb, QByteArray(4096, '\x03')); }, "memo file"},
        {"memo file cut to nothing", [&] { writeAll(mb, {}); }, "memo file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly written table, because the previous case's damage is
        // still on disk.
        ASSERT_TRUE(writeAstrand(dir(), tests));
        c.damage();
        ParadoxTable t;
        EXPECT_FALSE(t.Open(table("Astra604")));
        // A failed Open leaves the table closed. SelectAll must then fail as well and leave rows
        // empty.
        EXPECT_FALSE(t.IsOpen());
        EXPECT_NE(t.LastError().find(c.messagePart), std::string::npos) << t.LastError();
        std::vector<ParadoxRow> rows;
        EXPECT_FALSE(t.SelectAll(rows));
        EXPECT_TRUE(rows.empty());
        // Removes the directory the "a directory" case made under the table's name, so that the
        // next case can write the file again. For the other cases there is no such directory to
        // remove.
        QDir(dir()).rmdir("Astra604.DB");
    }
}

// A damaged memo entry spoils only its own value: the rows are still read,
// the value reads as NULL and says what is wrong.
TEST_F(ParadoxReaderTest, DamagedMemoDataMarksOnlyTheAffectedValue)
{
    std::vector<AstrandRow> tests(2);
    tests[0].id = 1;
    tests[0].testData = heartRates({120, 130, 140});
    tests[0].additionalInfo = "fine";
    tests[1].id = 2;
    tests[1].testData = heartRates({150, 160});
    ASSERT_TRUE(writeAstrand(dir(), tests));
    const QString db = QDir(dir()).filePath("Astra604.DB");
    const QString mb = QDir(dir()).filePath("Astra604.MB");
    const QByteArray goodDb = readAll(db);
    const QByteArray goodMb = readAll(mb);
    const int blobField = firstRecordField(goodDb, astrandColumns(), 8); // TestData, no leader
    // The first 4 bytes of the blob field locate the memo entry. The cases below keep or replace
    // its low byte, which is the slot number, and its upper bits, which are the offset of the memo
    // block in the file.
    const uint32_t pointer = le32(goodDb, blobField);

    const struct {
        const char *what;
        std::function<void(QByteArray &db, QByteArray &mb)> damage;
        const char *messagePart;
    } cases[] = {
        {"size claims 2 GB", [&](QByteArray &d, QByteArray &) { putLe32(d, blobField + 4, 0x7FFFFFFF); }, "claims"},
        {"size differs from the slot",
         [&](QByteArray &d, QByteArray &) { putLe32(d, blobField + 4, 16); }, "disagree"},
        {"points into the header", [&](QByteArray &d, QByteArray &) { putLe32(d, blobField, 0x0000000B); }, "header"},
        {"points past the end",
         [&](QByteArray &d, QByteArray &) { putLe32(d, blobField, (pointer & 0xFF) | 0x00FF0000); }, "past the end"},
        {"slot number out of range",
         [&](QByteArray &d, QByteArray &) { putLe32(d, blobField, (pointer & 0xFFFFFF00u) | 0x40); }, "slot"},
        {"block of unknown type", [&](QByteArray &, QByteArray &m) { m[int(pointer & 0xFFFFFF00u)] = 9; }, "type 9"},
        {"memo file cut after its header", [&](QByteArray &, QByteArray &m) { m.truncate(4096); }, "past the end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are rewritten from the good copies for each case, so only this case's damage
        // is on disk.
        QByteArray d = goodDb;
        QByteArray m = goodMb;
        c.damage(d, m);
        writeAll(db, d);
        writeAll(mb, m);
        ParadoxTable t;
        // Memo damage must not stop Open or SelectAll. Both rows are still returned.
        ASSERT_TRUE(t.Open(table("Astra604"))) << t.LastError();
        std::vector<ParadoxRow> rows;
        ASSERT_TRUE(t.SelectAll(rows)) << t.LastError();
        ASSERT_EQ(rows.size(), 2u);
        const ParadoxValue &bad = rows[0].Value("TestData");
        EXPECT_TRUE(bad.IsNull());
        EXPECT_NE(bad.ErrorText().find(c.messagePart), std::string::npos) << bad.ErrorText();
        EXPECT_NE(bad.ErrorText().find("TestData"), std::string::npos) << bad.ErrorText();
        std::string bytes;
        std::string error;
        EXPECT_FALSE(bad.AsBlob(bytes, &error));
        // AsBlob reports the same text as ErrorText. That text names the field and the specific
        // problem.
        EXPECT_EQ(error, bad.ErrorText());
        EXPECT_EQ(rows[0].Value("AdditionalInfo").AsText(), "fine"); // kept in the record
        // The second row's memo entry is intact, so it reads normally.
        EXPECT_EQ(rows[1].Value("ID").AsInteger(), 2);
    }
}

// ---------------------------------------------------------------------------
// Fuzz-style: truncated and bit-flipped copies of a valid table
// ---------------------------------------------------------------------------

enum class Outcome { Refused, Read, ReadWithBadMemo };

// Opens and reads whatever is there. The reader must either refuse with a
// message or deliver rows that fit the file.
Outcome readDamagedTable(const std::string &path, qint64 dbSize, qint64 mbSize, int goodRows)
{
    // Refusal may come from either Open or SelectAll; both must leave a message.
    ParadoxTable t;
    if (!t.Open(path)) {
        EXPECT_FALSE(t.LastError().empty());
        return Outcome::Refused;
    }
    std::vector<ParadoxRow> rows;
    if (!t.SelectAll(rows)) {
        EXPECT_FALSE(t.LastError().empty());
        return Outcome::Refused;
    }
    Outcome outcome = Outcome::Read;
    EXPECT_EQ(int(rows.size()), t.RecordCount());
    EXPECT_LE(int(rows.size()), goodRows + 64); // a flipped count is caught by the block check
    // The record size is the sum of the field widths. A row count that needs more bytes than the
    // file holds would mean rows were made up beyond the file's end.
    int recordSize = 0;
    for (const ParadoxField &f : t.Fields())
        recordSize += f.length;
    EXPECT_LE(qint64(rows.size()) * recordSize, dbSize);
    for (const ParadoxRow &row : rows) {
        for (int i = 0; i < row.FieldCount(); ++i) {
            const ParadoxValue &v = row.Value(i);
            const ParadoxField &f = t.Fields()[size_t(i)];
            std::string bytes;
            // An Error value is how a bad memo entry shows up while the rest of the row still
            // reads.
            if (v.kind() == Kind::Error) {
                EXPECT_FALSE(v.ErrorText().empty());
                outcome = Outcome::ReadWithBadMemo;
            } else if (f.type == ParadoxFieldType::Alpha) {
                // Text from a fixed Alpha field can never be longer than the field's width.
                EXPECT_LE(int(v.AsText().size()), f.length);
            } else if (v.AsBlob(bytes)) {
                // Blob bytes come either from the memo file or from the record itself, so they can
                // be no larger than the larger of the two.
                EXPECT_LE(qint64(bytes.size()), std::max<qint64>(mbSize, f.length));
            }
            (void)v.AsText(); // every conversion must be safe on any value
            (void)v.AsInteger();
            (void)v.AsFloat();
            (void)v.AsDateTime();
            (void)v.AsBoolean();
        }
    }
    return outcome;
}

TEST_F(ParadoxReaderTest, TruncatedAndBitFlippedTablesNeverCrash)
{
    std::vector<AstrandRow> tests;
    for (int i = 0; i < 40; ++i) {
        AstrandRow a;
        a.id = i;
        a.created = at(2008, 1, 1) + i;
        a.supervisor = "Sup" + std::to_string(i);
        // Every fourth row has a 60-character AdditionalInfo, longer than the other rows' "short",
        // so the memo data contains entries of different sizes.
        a.additionalInfo = i % 4 == 0 ? std::string(60, char('a' + i % 26)) : "short";
        a.personWeight = 70.0 + i;
        a.maxHeartRate = int16_t(180 + i);
        // One row carries a much longer heart-rate list than the others, so damage can also land
        // in that larger entry and not only in the short ones.
        a.testData = i == 5 ? heartRates(std::vector<int32_t>(600, 140)) : heartRates({110, 120, 130, i});
        tests.push_back(a);
    }
    ASSERT_TRUE(writeAstrand(dir(), tests));
    const QString db = QDir(dir()).filePath("Astra604.DB");
    const QString mb = QDir(dir()).filePath("Astra604.MB");
    const QByteArray goodDb = readAll(db);
    const QByteArray goodMb = readAll(mb);
    const int headerSize = le16(goodDb, 2);
    const int rows = int(tests.size());

    enum class Target { Db, Mb };
    enum class Op { Truncate, FlipBit, SetByte };
    struct Mutation {
        Target target;
        Op op;
        int pos;
        // For Truncate, pos is the new length and value is unused.
        int value; // bit number or byte value
    };
    std::vector<Mutation> mutations;
    // Truncation at every structural boundary and a spread of other sizes.
    for (int size : {0, 1, 2, 5, 0x20, 0x57, 0x58, 0x77, 0x78, 0x80, headerSize - 1, headerSize, headerSize + 3,
                     headerSize + 6, headerSize + 7, headerSize + 100, int(goodDb.size()) - 1})
        mutations.push_back({Target::Db, Op::Truncate, size, 0});
    // Every 97 bytes through the table file, in addition to the boundaries listed above.
    for (int size = 0; size < goodDb.size(); size += 97)
        mutations.push_back({Target::Db, Op::Truncate, size, 0});
    // Memo file cuts at zero and on either side of the 4096-byte block boundaries, plus the last
    // byte.
    for (int size : {0, 1, 3, 4095, 4096, 4097, 4096 + 12, 4096 + 336, 8191, 8192, int(goodMb.size()) - 1})
        mutations.push_back({Target::Mb, Op::Truncate, size, 0});
    // Every bit of the fixed header; the two outer bits of each field type,
    // width and name byte.
    for (int pos = 0; pos < headerSize; ++pos)
        for (int bit = 0; bit < 8; ++bit)
            if (pos < 0x78 || ((bit == 0 || bit == 7) && (pos < 0x100 || pos % 5 == 0)))
                mutations.push_back({Target::Db, Op::FlipBit, pos, bit});
    // Block header and first record bit by bit, then a spread over the data.
    for (int pos = headerSize; pos < goodDb.size(); pos += pos < headerSize + 64 ? 1 : 29)
        for (int bit : {0, 6, 7})
            mutations.push_back({Target::Db, Op::FlipBit, pos, bit});
    // Extreme byte values in the counts and sizes of the header.
    for (int pos : {0, 1, 2, 3, 5, 6, 7, 8, 9, 0x0C, 0x0D, 0x0E, 0x0F, 0x21, 0x22, 0x39, headerSize, headerSize + 4,
                    headerSize + 5})
        for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF})
            mutations.push_back({Target::Db, Op::SetByte, pos, value});
    // The memo file: its header, each block's head and slot table, a spread
    // over the data.
    for (int pos = 0; pos < goodMb.size(); pos += pos % 4096 < 12 ? 1 : pos % 4096 < 0x150 ? 2 : 97)
        for (int bit : {0, 7})
            mutations.push_back({Target::Mb, Op::FlipBit, pos, bit});

    // Only the damaged file is rewritten; the other one is put back when the
    // previous case damaged it.
    writeAll(db, goodDb);
    writeAll(mb, goodMb);
    bool dbDirty = false;
    bool mbDirty = false;
    std::map<Outcome, int> outcomes;
    for (const Mutation &m : mutations) {
        SCOPED_TRACE(std::string(m.target == Target::Db ? "DB" : "MB") + " op " + std::to_string(int(m.op)) +
                     " at " + std::to_string(m.pos) + " value " + std::to_string(m.value));
        const bool onDb = m.target == Target::Db;
        QByteArray damaged = onDb ? goodDb : goodMb;
        switch (m.op) {
        case Op::Truncate: damaged.truncate(m.pos); break;
        // XOR flips exactly the chosen bit: bit 7 on 0x05 gives 0x85.
        case Op::FlipBit: damaged[m.pos] = char(damaged[m.pos] ^ (1 << m.value)); break;
        case Op::SetByte: damaged[m.pos] = char(m.value); break;
        }
        if (onDb && mbDirty)
            writeAll(mb, goodMb);
        if (!onDb && dbDirty)
            writeAll(db, goodDb);
        writeAll(onDb ? db : mb, damaged);
        // At most one file is damaged at a time. These flags record which one, so the next case
        // can restore it before damaging the other.
        dbDirty = onDb;
        mbDirty = !onDb;
        // The sizes passed are those of the files now on disk. This lets readDamagedTable check
        // the rows against what the files can actually hold.
        ++outcomes[readDamagedTable(db.toStdString(), onDb ? damaged.size() : goodDb.size(),
                                    onDb ? goodMb.size() : damaged.size(), rows)];
        // A fatal failure inside writeAll returns only from writeAll. Checking here stops the loop
        // instead of running on with files in an unknown state.
        if (HasFatalFailure())
            return;
    }
    // The damage reached every stage: refused files, rows read in spite of a
    // harmless flip, and rows with an unreadable memo value.
    EXPECT_GT(outcomes[Outcome::Refused], 0);
    EXPECT_GT(outcomes[Outcome::Read], 0);
    EXPECT_GT(outcomes[Outcome::ReadWithBadMemo], 0);
}

// ---------------------------------------------------------------------------
// Size: the fixture writes a large old database in linear time
// ---------------------------------------------------------------------------

TEST_F(ParadoxReaderTest, LargeDatabaseWithThousandsOfPersonsAndTests)
{
    std::vector<PersonRow> persons(5000);
    for (int i = 0; i < 5000; ++i) {
        persons[size_t(i)].id = i + 1;
        // Group IDs cycle 1..50, so group 7 (i = 6, 56, …) has exactly 5000 / 50 = 100 persons.
        persons[size_t(i)].groupId = i % 50 + 1;
        persons[size_t(i)].firstName = "First" + std::to_string(i);
        persons[size_t(i)].lastName = "Last" + std::to_string(i);
        persons[size_t(i)].dateOfBirth = at(1960, 1, 1) + i;
    }
    std::vector<AstrandRow> tests(20000);
    for (int i = 0; i < 20000; ++i) {
        // IDs cycle 1..5000, so ID 4999 comes from i = 4998, 9998, 14998 and 19998: four tests.
        // The last of them ends its list with 19998 % 200 = 198.
        tests[size_t(i)].id = i % 5000 + 1;
        tests[size_t(i)].created = at(2009, 1, 1) + i * 0.01;
        tests[size_t(i)].testData = heartRates({100, 120, 130, 140, 145, 150, int32_t(i % 200)});
    }
    std::string error;
    ASSERT_TRUE(writePersons(dir(), persons, &error)) << error;
    ASSERT_TRUE(writeAstrand(dir(), tests, &error)) << error;

    ParadoxTable t;
    ASSERT_TRUE(t.Open(table("PERSONS"))) << t.LastError();
    std::vector<ParadoxRow> rows;
    ASSERT_TRUE(t.Select(rows, "GroupID", "7")) << t.LastError();
    EXPECT_EQ(rows.size(), 100u);

    // The same table object is opened a second time, on another table, while it is already open.
    ASSERT_TRUE(t.Open(table("Astra604"))) << t.LastError();
    EXPECT_EQ(t.RecordCount(), 20000);
    // The expected count of 4 shows that Select replaces the rows of the previous call rather than
    // adding to them.
    ASSERT_TRUE(t.Select(rows, "ID", "4999")) << t.LastError();
    ASSERT_EQ(rows.size(), 4u);
    std::string blob;
    EXPECT_TRUE(rows[3].Value("TestData").AsBlob(blob));
    EXPECT_EQ(blob, heartRates({100, 120, 130, 140, 145, 150, int32_t(19998 % 200)}));
}

} // namespace
