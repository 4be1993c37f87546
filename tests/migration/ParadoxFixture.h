#pragma once

#include "KadDateTime.h"
#include "ParadoxTable.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes real Paradox tables (.DB, and .MB for memo and BLOB fields) with
// pxlib, so that the reader and the import are tested on files made in the
// test. The five tables of the predecessor's database are written with the
// field names the import reads; the generic writeTable makes any other table.
//
// An empty text, an unset optional and an empty BLOB are written as NULL
// (Paradox has no empty value distinct from NULL).
namespace ParadoxFixture {

// One column. length is the width in the record: for Alpha and Bytes the
// number of bytes; for memo and BLOB fields the bytes kept in the record
// plus the 10-byte pointer into the memo file; ignored for fixed-width types.
struct Column {
    std::string name;
    ParadoxFieldType type = ParadoxFieldType::Alpha;
    int length = 0;
};

struct Cell {
    enum class Kind { Null, Text, Integer, Float, Boolean, DateTime };
    Kind kind = Kind::Null;
    std::string bytes{}; // Text: text, memo or BLOB bytes
    int64_t intValue = 0;   // Integer, Boolean
    double floatValue = 0.0; // Float, DateTime

    static Cell null() { return {}; }
    static Cell text(std::string b) { return {.kind = Kind::Text, .bytes = std::move(b)}; }
    static Cell integer(int64_t v) { return {.kind = Kind::Integer, .intValue = v}; }
    static Cell number(double v) { return {.kind = Kind::Float, .floatValue = v}; }
    static Cell boolean(bool v) { return {.kind = Kind::Boolean, .intValue = v ? 1 : 0}; }
    static Cell dateTime(TDateTime t) { return {.kind = Kind::DateTime, .floatValue = t}; }
};

using Row = std::vector<Cell>;

// Writes a table to dbPath (and its memo file beside it, same name with
// ".MB", when a column needs one). blockSizeK is the data block size in
// kilobytes (1, 2, 3, 4, 8, 16 or 32); codePage goes into the header (0: the
// header names none, as in older tables). Text bytes are written as given.
// False with error on failure.
bool writeTable(const QString &dbPath, const std::vector<Column> &columns, const std::vector<Row> &rows,
                std::string *error = nullptr, int blockSizeK = 4, int codePage = 1252);

// The old program's heart-rate list ("TestData"): 4-byte little-endian
// integers, one per minute, in time order.
std::string heartRates(const std::vector<int32_t> &values);

// ---------------------------------------------------------------------------
// The predecessor's tables. Where the type of a field is not known from the
// import (which reads every field through the database engine's
// conversions), a plausible Paradox type is chosen; see the column lists in
// ParadoxFixture.cpp.
// ---------------------------------------------------------------------------

struct GroupRow {
    std::optional<int32_t> id;
    std::string name;
    std::string contactFirstName;
    std::string contactLastName;
    std::string contactPhone;
    std::string additionalInfo;
    std::string contactEmail;
    std::optional<TDateTime> created;
};

struct PersonRow {
    std::optional<int32_t> id;
    std::optional<int32_t> groupId;
    std::string firstName;
    std::string lastName;
    std::string streetAddress;
    std::string postCode;
    std::string town;
    std::string country;
    std::string phone;
    std::string email;
    std::string sex;
    std::string additionalInfo;
    std::optional<TDateTime> dateOfBirth;
    std::optional<TDateTime> created;
    std::optional<double> weight; // kilograms
    std::optional<int16_t> height; // centimetres
};

// Fields common to the three test tables. id is the old ID of the person.
struct TestRowBase {
    std::optional<int32_t> id;
    std::optional<TDateTime> created;
    std::string supervisor;
    std::string additionalInfo;
    std::optional<double> personWeight;
    std::optional<int16_t> maxHeartRate;
};

struct AstrandRow : TestRowBase {
    std::optional<int16_t> workLoad;
    std::optional<int16_t> rate;
    std::string testData; // BLOB bytes, see heartRates()
};

struct WhoRow : TestRowBase {
    std::optional<int16_t> power1, power2, power3;
    std::optional<int16_t> rate1, rate2, rate3;
};

struct YmcaRow : TestRowBase {
    std::optional<bool> passed3;
    std::optional<int16_t> workLoad2, workLoad3;
    std::optional<int16_t> rate1, rate2, rate3;
};

const std::vector<Column> &groupsColumns();
const std::vector<Column> &personsColumns();
const std::vector<Column> &astrandColumns();
const std::vector<Column> &whoColumns();
const std::vector<Column> &ymcaColumns();

// Each writes dir/<table>.DB and dir/<table>.MB: GROUPS, PERSONS, Astra604,
// WHO604, YMCA604.
bool writeGroups(const QString &dir, const std::vector<GroupRow> &rows, std::string *error = nullptr,
                 int codePage = 1252);
bool writePersons(const QString &dir, const std::vector<PersonRow> &rows, std::string *error = nullptr,
                  int codePage = 1252);
bool writeAstrand(const QString &dir, const std::vector<AstrandRow> &rows, std::string *error = nullptr);
bool writeWho(const QString &dir, const std::vector<WhoRow> &rows, std::string *error = nullptr);
bool writeYmca(const QString &dir, const std::vector<YmcaRow> &rows, std::string *error = nullptr);

} // namespace ParadoxFixture
