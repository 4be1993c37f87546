#pragma once

#include "KadDateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reading the tables of the predecessor's Paradox database.
//
// ParadoxTable opens one table file (.DB, with its memo file .MB beside it
// when the table has memo or BLOB fields), selects its rows, optionally
// filtered on one field compared with a string parameter, and hands out the
// fields as text, integer, floating-point number, boolean, date-time and BLOB,
// the way the import reads them.
//
// The files come from old installations and may be damaged, and pxlib trusts
// what it reads. So the structure is checked here first (the header, the field
// list, the chain of data blocks), and only a sound file is handed to pxlib,
// which parses the header and the field list; its view must agree with ours.
// Records and memo data are then read and decoded here, with every size and
// position checked against the file: pxlib's record lookup does not check its
// reads, its 4-byte integer decoder tests a host long (8 bytes here) for
// NULL, and pxlib 0.6.8 overruns a stack buffer while it opens any memo file
// (PX_open_blob_fp reads 12-byte block heads into a smaller buffer), so
// PX_set_blob_file cannot be used at all. A damaged or missing file gives false
// and a message from LastError(); nothing is shown to the user from here.
//
// Text stays as the 8-bit bytes of the file, in the code page CodePage();
// the import's query (CKadParadoxQuery) decodes it from there.

enum class ParadoxFieldType {
    Alpha,         // A: fixed-width 8-bit text
    Date,          // D: days since 1.1.0001
    Short,         // S: 16-bit integer
    Long,          // I: 32-bit integer
    Currency,      // $: double
    Number,        // N: double
    Logical,       // L: boolean
    Memo,          // M: text in the memo file
    Blob,          // B: bytes in the memo file
    FormattedMemo, // F: formatted text in the memo file
    Ole,           // O: OLE object in the memo file
    Graphic,       // G: picture in the memo file (not decoded; reads as NULL)
    Time,          // T: milliseconds since midnight
    Timestamp,     // @: milliseconds since 1.1.0001
    AutoInc,       // +: 32-bit counter
    Bcd,           // #: binary-coded decimal (not decoded; reads as NULL)
    Bytes,         // Y: fixed-width raw bytes
};

struct ParadoxField {
    std::string name;
    ParadoxFieldType type = ParadoxFieldType::Alpha;
    int typeCode = 0; // the type byte of the file
    int length = 0;   // bytes in the record
};

// One field of one row. A NULL value reads as "" / 0 / 0.0 / false / 0.0.
class ParadoxValue {
public:
    enum class Kind { Null, Text, Integer, Float, Boolean, Date, Time, Timestamp, Bytes, Error };

    ParadoxValue() = default;
    static ParadoxValue null() { return {}; }
    static ParadoxValue text(std::string bytes);
    static ParadoxValue integer(int64_t v);
    static ParadoxValue number(double v);
    static ParadoxValue boolean(bool v);
    static ParadoxValue date(TDateTime t);
    static ParadoxValue time(TDateTime t);
    static ParadoxValue timestamp(TDateTime t);
    static ParadoxValue bytes(std::string data);
    // A memo or BLOB whose data could not be read; reads as NULL.
    static ParadoxValue error(std::string message);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null || kind_ == Kind::Error; }

    // Text as the database engine rendered it: numbers in decimal (floats
    // with up to 15 significant digits, "." as separator), logicals "True" /
    // "False", dates "d.M.yyyy", times "HH:mm:ss", timestamps as date and
    // time (the time left out at midnight), memo and BLOB data as their bytes.
    std::string AsText() const;
    // Integers as stored; a float rounded to the nearest integer (halves to
    // even, as the database engine's integer view of a float did); a text
    // parsed as a decimal integer (0 when it is none); a date its whole days;
    // a logical 1 or 0. Clamped to the 32-bit range (0 for NaN).
    int AsInteger() const;
    // Numbers as stored; integers converted; dates as TDateTime; a text
    // parsed ("." as separator; 0 when it is none); a logical 1 or 0.
    double AsFloat() const;
    // A logical as stored; a number non-zero; a text "True" / "T" / "1"
    // (any case).
    bool AsBoolean() const;
    // Dates, times and timestamps as TDateTime; a number taken as TDateTime;
    // anything else 0.
    TDateTime AsDateTime() const;
    // The bytes of a memo, BLOB, bytes or text field (empty for NULL and for
    // the other types). False, with the message in error, for a memo or BLOB
    // whose data could not be read.
    bool AsBlob(std::string &out, std::string *error = nullptr) const;
    // The message of an unreadable memo or BLOB ("" otherwise).
    const std::string &ErrorText() const;

private:
    ParadoxValue(Kind kind, int64_t i, double num, std::string bytes);

    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    double num_ = 0.0;
    std::string bytes_;
};

// One selected row: the values in field order.
class ParadoxRow {
public:
    ParadoxRow() = default;
    ParadoxRow(std::shared_ptr<const std::vector<ParadoxField>> fields, std::vector<ParadoxValue> values);

    int FieldCount() const { return static_cast<int>(values_.size()); }
    // By position; a NULL value when out of range.
    const ParadoxValue &Value(int index) const;
    // By name, compared without regard to case (as the database engine did);
    // a NULL value when the table has no such field. Use
    // ParadoxTable::FieldIndex to tell a missing field from a NULL one.
    const ParadoxValue &Value(const std::string &fieldName) const;

private:
    std::shared_ptr<const std::vector<ParadoxField>> fields_;
    std::vector<ParadoxValue> values_;
};

class ParadoxTable {
public:
    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    // True when the Paradox library can be used (it initialises and makes a
    // table object). This stands for "the database engine is installed".
    // version, when given, receives the library's version ("0.6.8").
    static bool IsUsable(std::string *why = nullptr, std::string *version = nullptr);

    // Opens a table. path is the .DB file, or the table's path without
    // extension (directory + table name, as the import addresses tables);
    // the extension and the file name are matched without regard to case.
    // Checks the whole file structure and, when the table has memo or BLOB
    // fields, that its memo file is present. False with LastError() on any
    // failure; the table is then closed.
    bool Open(const std::string &path);
    // Whether Open finds a table file for the path (sound or not).
    static bool Exists(const std::string &path);
    void Close();
    bool IsOpen() const;

    // The last failure ("" after a success).
    const std::string &LastError() const { return error_; }

    // The resolved file names ("" when closed; memo file "" when none).
    const std::string &TablePath() const { return dbPath_; }
    const std::string &MemoPath() const { return mbPath_; }

    const std::vector<ParadoxField> &Fields() const;
    // The index of a field by name (any case); -1 when there is none.
    int FieldIndex(const std::string &name) const;
    int RecordCount() const;
    // The DOS/Windows code page of the text, as the header gives it (0 when
    // the header does not say).
    int CodePage() const;

    // Every row, in file order. False with LastError() when the data cannot
    // be read; rows then holds the rows read before the failure. A memo or
    // BLOB whose data is damaged does not fail the selection: its value reads
    // as NULL and carries the message (ParadoxValue::ErrorText); the
    // import's query fails the whole table on it.
    bool SelectAll(std::vector<ParadoxRow> &rows);
    // The rows whose field fieldName equals the parameter. The parameter is a
    // string, as the import binds it; it is compared with a text field byte
    // for byte, and converted to the field's type for number, logical, date
    // and time fields. NULL fields never match. False with LastError() when
    // the field does not exist or the parameter cannot be converted.
    bool Select(std::vector<ParadoxRow> &rows, const std::string &fieldName,
                const std::string &parameter);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::string error_;
    std::string dbPath_;
    std::string mbPath_;

    bool fail(std::string message);
    bool selectRows(std::vector<ParadoxRow> &rows, int filterField, const std::string &parameter);
};

// Paradox date and time encodings and TDateTime (days since 30.12.1899,
// fraction = time of day). Exposed for the test fixtures that write tables.
namespace ParadoxTime {
// Days since 1.1.0001, where 1.1.0001 is day 1.
TDateTime dateToDateTime(int32_t days);
int32_t dateTimeToDate(TDateTime t);
// Milliseconds, where 1.1.0001 00:00 is 86,400,000 (day 1).
TDateTime timestampToDateTime(double ms);
double dateTimeToTimestamp(TDateTime t);
// Milliseconds since midnight.
TDateTime timeToDateTime(int32_t ms);
int32_t dateTimeToTime(TDateTime t);
} // namespace ParadoxTime
