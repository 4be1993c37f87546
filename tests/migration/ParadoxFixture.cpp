/*
 * Builds real Paradox table files with pxlib so the import tests can read tables made during the
 * test. writeTable checks each column's width and creates the .DB, plus the .MB when any column is
 * a memo or BLOB type, through a pxlib document whose allocator zeroes memory. It then fills a
 * zeroed record buffer cell by cell with putCell and hands each record to PX_put_record; fields
 * sit at offsets that are the running sum of the column widths. pxlib errors reach a Messages
 * object through onPxError and are added to the failure text. The per-table writers turn typed row
 * structs into Rows, with empty strings and unset optionals as NULL cells, and pair them with
 * column lists built once as function statics.
 */
#include "ParadoxFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" {
#include <paradox.h>
}

namespace ParadoxFixture {
namespace {

using T = ParadoxFieldType;

// Width of memo fields in the record: 30 bytes of text kept in the table,
// then the pointer into the memo file. Short texts therefore live in the
// record alone, longer ones in the memo file, and both paths get exercised.
constexpr int kMemoWidth = 30 + 10;
// The minute list is kept entirely in the memo file (nothing in the record).
constexpr int kBlobWidth = 10;

// Maps the fixture's field type to pxlib's type code. The value 0 after the switch is reached only
// for a value that is not one of the enumerators.
int typeCode(T type)
{
    switch (type) {
    case T::Alpha: return pxfAlpha;
    case T::Date: return pxfDate;
    case T::Short: return pxfShort;
    case T::Long: return pxfLong;
    case T::Currency: return pxfCurrency;
    case T::Number: return pxfNumber;
    case T::Logical: return pxfLogical;
    case T::Memo: return pxfMemoBLOb;
    case T::Blob: return pxfBLOb;
    case T::FormattedMemo: return pxfFmtMemoBLOb;
    case T::Ole: return pxfOLE;
    case T::Graphic: return pxfGraphic;
    case T::Time: return pxfTime;
    case T::Timestamp: return pxfTimestamp;
    case T::AutoInc: return pxfAutoInc;
    case T::Bcd: return pxfBCD;
    case T::Bytes: return pxfBytes;
    }
    return 0;
}

// Record width of the types whose size the format fixes. A result of 0 means the width comes from
// Column::length instead, as for Alpha, Bytes and the memo-style types. writeTable uses these
// widths both for the field list and to step through the record.
int fixedWidth(T type)
{
    switch (type) {
    case T::Date:
    case T::Long:
    case T::Time:
    case T::AutoInc: return 4;
    case T::Short: return 2;
    case T::Currency:
    case T::Number:
    case T::Timestamp: return 8;
    case T::Logical: return 1;
    case T::Bcd: return 17;
    default: return 0;
    }
}

// Types whose data can go into the memo file. writeTable creates the .MB only when one of these is
// present, and it requires at least 10 bytes of width for them, the room for the memo pointer.
bool isMemoType(T type)
{
    return type == T::Memo || type == T::Blob || type == T::FormattedMemo || type == T::Ole || type == T::Graphic;
}

// Holds the text of pxlib's latest error so that failure messages can include it.
struct Messages {
    std::string error;
};

// Error callback passed to PX_new3, where data is the Messages object given there. Warnings are
// dropped, and each later error overwrites the one before it.
void onPxError(pxdoc_t *, int type, const char *msg, void *data)
{
    if (type != PX_Warning && data && msg)
        static_cast<Messages *>(data)->error = msg;
}

// Zeroed memory: pxlib leaves parts of its header record unset and writes
// them to the file, which would make the fixture files differ between runs.
void *onAlloc(pxdoc_t *, size_t size, const char *) { return std::calloc(size ? size : 1, 1); }
// A zero size is raised to 1, as in onAlloc, so the C library never gets a zero-size request.
void *onRealloc(pxdoc_t *, void *mem, size_t size, const char *) { return std::realloc(mem, size ? size : 1); }
// Matches onAlloc and onRealloc on the C heap. This is why writeTable can also release the field
// list with std::free.
void onFree(pxdoc_t *, void *mem) { std::free(mem); }

// Stores the text only when the caller passed an error pointer, and always returns false. Failure
// paths can therefore be written as return setError(...), and the expression ok || setError(...)
// at the end of writeTable yields false on failure.
bool setError(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

// Puts one cell into the record buffer at p.
bool putCell(pxdoc_t *doc, char *p, const Column &col, int width, const Cell &cell, std::string &why)
{
    // writeTable zeroes the record before each row, so leaving the cell untouched is enough to
    // write NULL.
    if (cell.kind == Cell::Kind::Null)
        return true; // all zeros is NULL for every type
    // Shared failure for a cell whose kind does not match the column type. It sets why and returns
    // false, which ends writeTable's row loop.
    auto wrongKind = [&] {
        why = "the value for " + col.name + " does not suit its type";
        return false;
    };
    switch (col.type) {
    case T::Alpha: {
        if (cell.kind != Cell::Kind::Text)
            return wrongKind();
        // The text must fit the column width and contain no NUL byte. For example, a 50-byte Name
        // column accepts 50 bytes and rejects 51.
        if (cell.bytes.size() > size_t(width) || cell.bytes.find('\0') != std::string::npos) {
            why = "the text for " + col.name + " does not fit";
            return false;
        }
        std::string copy = cell.bytes; // PX_put_data_alpha takes char*
        PX_put_data_alpha(doc, p, width, copy.data());
        return true;
    }
    case T::Short:
        if (cell.kind != Cell::Kind::Integer)
            return wrongKind();
        // Short holds 16 bits, so values outside -32768..32767 are refused here rather than being
        // cut down by the cast below.
        if (cell.intValue < std::numeric_limits<int16_t>::min() || cell.intValue > std::numeric_limits<int16_t>::max()) {
            why = "the value for " + col.name + " is out of range";
            return false;
        }
        PX_put_data_short(doc, p, 2, static_cast<short>(cell.intValue));
        return true;
    // Both types are four-byte integers in the record; AutoInc values are written exactly as
    // given, not counted by the fixture.
    case T::Long:
    case T::AutoInc:
        if (cell.kind != Cell::Kind::Integer)
            return wrongKind();
        PX_put_data_long(doc, p, 4, static_cast<int>(cell.intValue));
        return true;
    // Both are stored as an 8-byte double, and an Integer cell is converted first, so 70000
    // becomes 70000.0.
    case T::Number:
    case T::Currency:
        if (cell.kind == Cell::Kind::Float)
            PX_put_data_double(doc, p, 8, cell.floatValue);
        else if (cell.kind == Cell::Kind::Integer)
            PX_put_data_double(doc, p, 8, static_cast<double>(cell.intValue));
        else
            return wrongKind();
        return true;
    case T::Logical:
        if (cell.kind != Cell::Kind::Boolean)
            return wrongKind();
        // Any non-zero intValue is written as 1.
        PX_put_data_byte(doc, p, 1, cell.intValue ? 1 : 0);
        return true;
    // The three date kinds all take a TDateTime and rely on ParadoxTime for the Paradox date, time
    // and timestamp encodings.
    case T::Date:
        if (cell.kind != Cell::Kind::DateTime)
            return wrongKind();
        PX_put_data_long(doc, p, 4, ParadoxTime::dateTimeToDate(cell.floatValue));
        return true;
    case T::Time:
        if (cell.kind != Cell::Kind::DateTime)
            return wrongKind();
        PX_put_data_long(doc, p, 4, ParadoxTime::dateTimeToTime(cell.floatValue));
        return true;
    case T::Timestamp:
        if (cell.kind != Cell::Kind::DateTime)
            return wrongKind();
        PX_put_data_double(doc, p, 8, ParadoxTime::dateTimeToTimestamp(cell.floatValue));
        return true;
    // These four types take the memo path; Graphic is not among them and is refused further down.
    case T::Memo:
    case T::Blob:
    case T::FormattedMemo:
    case T::Ole: {
        if (cell.kind != Cell::Kind::Text)
            return wrongKind();
        // An empty text leaves the zeroed field in place, which is NULL. This matches the rule
        // that an empty BLOB or memo is written as NULL.
        if (cell.bytes.empty())
            return true;
        std::string copy = cell.bytes;
        // This depends on the memo file created in writeTable before the rows; width is the whole
        // declared field width, record part and pointer together.
        if (PX_put_data_blob(doc, p, width, copy.data(), static_cast<int>(copy.size())) < 0) {
            why = "the memo data for " + col.name + " could not be written";
            return false;
        }
        return true;
    }
    case T::Bytes: {
        // Bytes fields have a fixed size: data longer than the width is refused, and shorter data
        // is padded with NUL bytes up to the width.
        if (cell.kind != Cell::Kind::Text || cell.bytes.size() > size_t(width))
            return wrongKind();
        std::string copy = cell.bytes;
        copy.resize(size_t(width), '\0');
        PX_put_data_bytes(doc, p, width, copy.data());
        return true;
    }
    // typeCode maps these two types, but putCell writes neither, so a table using them cannot be
    // made by this fixture.
    case T::Graphic:
    case T::Bcd:
        why = "the fixture does not write " + col.name + "'s type";
        return false;
    }
    // Reached only for a type value outside the enum.
    return wrongKind();
}

// These helpers apply the rule that an empty text or an unset optional becomes a NULL cell.
Cell textCell(const std::string &s) { return s.empty() ? Cell::null() : Cell::text(s); }
// intCell is a template so that both int32_t and int16_t optionals widen into the cell's int64_t.
template <typename V> Cell intCell(const std::optional<V> &v) { return v ? Cell::integer(*v) : Cell::null(); }
Cell floatCell(const std::optional<double> &v) { return v ? Cell::number(*v) : Cell::null(); }
Cell dateCell(const std::optional<TDateTime> &v) { return v ? Cell::dateTime(*v) : Cell::null(); }
Cell boolCell(const std::optional<bool> &v) { return v ? Cell::boolean(*v) : Cell::null(); }

// Appends the six common cells in the order of the first six columns in testColumns. Cells are
// matched to columns by position, so the two lists must stay in step.
void appendBase(Row &row, const TestRowBase &t)
{
    row.push_back(intCell(t.id));
    row.push_back(dateCell(t.created));
    row.push_back(textCell(t.supervisor));
    row.push_back(textCell(t.additionalInfo));
    row.push_back(floatCell(t.personWeight));
    row.push_back(intCell(t.maxHeartRate));
}

// The name is given without suffix, e.g. "WHO604" becomes dir/WHO604.DB; writeTable derives the
// .MB name from this path.
QString tablePath(const QString &dir, const char *table) { return QDir(dir).filePath(QString::fromLatin1(table) + ".DB"); }

} // namespace

// Failures after the FILE is opened do not return early. They set ok to false and fall through to
// the shared cleanup at the end.
bool writeTable(const QString &dbPath, const std::vector<Column> &columns, const std::vector<Row> &rows,
                std::string *error, int blockSizeK, int codePage)
{
    if (columns.empty())
        return setError(error, "a table needs at least one column");
    // widths[i] is column i's width in the record. It is used for the field list, for putCell, and
    // to step the record offset.
    std::vector<int> widths;
    bool needsMemo = false;
    for (const Column &c : columns) {
        const int fixed = fixedWidth(c.type);
        widths.push_back(fixed ? fixed : c.length);
        // A non-fixed column with length 0 fails here, and so does a memo-style column under 10
        // bytes, which is too small for its memo pointer.
        if (widths.back() <= 0 || (isMemoType(c.type) && widths.back() < 10))
            return setError(error, "column " + c.name + " has no usable width");
        needsMemo = needsMemo || isMemoType(c.type);
    }

    QFileInfo fi(dbPath);
    // completeBaseName drops only the last suffix, so PERSONS.DB gives PERSONS.MB in the same
    // directory.
    const QString mbPath = fi.dir().filePath(fi.completeBaseName() + ".MB");
    // Both files are removed first, so a table without memo columns does not leave behind a stale
    // .MB from an earlier run.
    QFile::remove(dbPath);
    QFile::remove(mbPath);

    Messages messages;
    // messages must outlive doc, because pxlib may report errors through onPxError until
    // PX_delete.
    pxdoc_t *doc = PX_new3(onPxError, onAlloc, onRealloc, onFree, &messages);
    if (!doc)
        return setError(error, "pxlib cannot be initialised");

    // pxlib owns the field list once the table is created and frees it (and
    // the names) with the allocator given above.
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc, columns.size() * sizeof(pxfield_t), "fields"));
    for (size_t i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = PX_strdup(doc, columns[i].name.c_str());
        fields[i].px_ftype = static_cast<char>(typeCode(columns[i].type));
        fields[i].px_flen = widths[i];
        fields[i].px_fdc = 0;
    }

    // Our own FILE so that it is surely flushed and closed at the end.
    const QByteArray nativeDb = QFile::encodeName(dbPath);
    // "w+b" creates or truncates the file and opens it in binary mode for reading and writing.
    FILE *fp = std::fopen(nativeDb.constData(), "w+b");
    if (!fp) {
        PX_delete(doc);
        std::free(fields); // not yet handed to pxlib
        return setError(error, "cannot create " + dbPath.toStdString());
    }
    bool ok = PX_create_fp(doc, fields, static_cast<int>(columns.size()), fp, pxfFileTypNonIndexDB) == 0;
    std::string why;
    if (!ok) {
        why = "PX_create_fp failed: " + messages.error;
        // On this path the field list and its names are freed here, just as they are when fopen
        // fails.
        for (size_t i = 0; i < columns.size(); ++i)
            std::free(fields[i].px_fname);
        std::free(fields);
    }
    if (ok) {
        // px_maxtablesize takes blockSizeK, the data block size in kilobytes, e.g. 4 for the
        // groups and persons tables.
        doc->px_head->px_maxtablesize = blockSizeK;
        // Set directly: pxlib's own setter refuses 0, the "none named" of
        // older tables.
        doc->px_head->px_doscodepage = codePage;
        // Rewrites the header, with the block size and code page above.
        ok = PX_set_tablename(doc, fi.completeBaseName().toLatin1().constData()) == 0;
        if (!ok)
            why = "PX_set_tablename failed: " + messages.error;
    }
    // The memo file is created after the header is final and before any record is written, because
    // putCell stores memo data while the rows go in.
    if (ok && needsMemo) {
        pxblob_t *blob = PX_new_blob(doc);
        const QByteArray nativeMb = QFile::encodeName(mbPath);
        ok = blob && PX_create_blob_file(blob, nativeMb.constData()) == 0;
        if (!ok)
            why = "the memo file cannot be created: " + messages.error;
    }

    // After a failure recordSize stays 0. The buffer still gets one byte so that record.data() is
    // valid, and the row loop does not run because ok is false.
    const int recordSize = ok ? PX_get_recordsize(doc) : 0;
    std::vector<char> record(static_cast<size_t>(recordSize > 0 ? recordSize : 1));
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        const Row &row = rows[r];
        // Each row needs exactly one cell per column. For the test tables that is the six common
        // cells plus the table's own, e.g. nine for Astrand.
        if (row.size() != columns.size()) {
            ok = false;
            why = "row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) + " cells";
            break;
        }
        // Zeroing before each row clears the previous row's bytes, so every cell putCell leaves
        // untouched reads as NULL.
        std::memset(record.data(), 0, record.size());
        int offset = 0;
        for (size_t c = 0; ok && c < columns.size(); ++c) {
            ok = putCell(doc, record.data() + offset, columns[c], widths[c], row[c], why);
            // Fields lie back to back in column order. In the groups table, for example, ID is at
            // 0 (4 bytes), Name at 4 (50 bytes) and ContactFirstName at 54.
            offset += widths[c];
        }
        if (ok && PX_put_record(doc, record.data()) < 0) {
            ok = false;
            why = "PX_put_record failed: " + messages.error;
        }
    }

    // This is checked because no memo file exists when needsMemo is false or its creation failed.
    if (doc->px_blob) {
        PX_delete_blob(doc->px_blob); // closes the memo file
        doc->px_blob = nullptr;
    }
    // PX_close writes pxlib's cached data block; our FILE stays open for us
    // to close. (pxlib keeps its small stream object for a FILE it did not
    // open; that is not ours to free while PX_delete may still flush.)
    PX_close(doc);
    PX_delete(doc);
    // A failing fclose only turns a success into a failure; an earlier reason in why is kept.
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        why = "closing the table file failed";
    }
    // On success this returns true and leaves *error untouched. Otherwise the reason is prefixed
    // with the table path.
    return ok || setError(error, dbPath.toStdString() + ": " + why);
}

// Each value becomes 4 bytes, lowest byte first. For example, 120 gives 78 00 00 00 in hex, and -1
// gives FF FF FF FF through the unsigned cast.
std::string heartRates(const std::vector<int32_t> &values)
{
    std::string bytes;
    bytes.reserve(values.size() * 4);
    for (int32_t v : values) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
    return bytes;
}

// Key fields: the old program numbered groups and persons itself; AutoInc is
// the Paradox type for such a counter. The test tables refer to the person
// with a plain Long. Text widths follow the columns the records are copied
// into. Dates of birth are Date fields, creation times Timestamps. Weight is
// a Number because the import reads it as a floating value; the heart rates,
// workloads, powers and height are Short integers.
const std::vector<Column> &groupsColumns()
{
    // Built on the first call and returned by reference. The order here is the record layout and
    // must match the cells built in writeGroups.
    static const std::vector<Column> columns = {
        {"ID", T::AutoInc, 0},
        {"Name", T::Alpha, 50},
        {"ContactFirstName", T::Alpha, 25},
        {"ContactLastName", T::Alpha, 50},
        {"ContactPhone", T::Alpha, 20},
        {"AdditionalInfo", T::Memo, kMemoWidth},
        {"ContactEmail", T::Alpha, 50},
        {"Created", T::Timestamp, 0},
    };
    return columns;
}

const std::vector<Column> &personsColumns()
{
    // The order must match the sixteen cells built per row in writePersons.
    static const std::vector<Column> columns = {
        {"ID", T::AutoInc, 0},
        {"GroupID", T::Long, 0},
        {"FirstName", T::Alpha, 50},
        {"LastName", T::Alpha, 75},
        {"StreetAddress", T::Alpha, 50},
        {"PostCode", T::Alpha, 50},
        {"Town", T::Alpha, 50},
        {"Country", T::Alpha, 50},
        {"Phone", T::Alpha, 50},
        {"Email", T::Alpha, 50},
        {"Sex", T::Alpha, 1},
        {"AdditionalInfo", T::Memo, kMemoWidth},
        {"DateOfBirth", T::Date, 0},
        {"Created", T::Timestamp, 0},
        {"Weight", T::Number, 0},
        {"Height", T::Short, 0},
    };
    return columns;
}

namespace {
// Puts the six columns shared by all three test tables first, in appendBase's cell order, and
// appends the table's own columns after them.
std::vector<Column> testColumns(std::vector<Column> extra)
{
    std::vector<Column> columns = {
        {"ID", T::Long, 0},
        {"Created", T::Timestamp, 0},
        {"Supervisor", T::Alpha, 50},
        {"AdditionalInfo", T::Memo, kMemoWidth},
        {"PersonWeight", T::Number, 0},
        {"MaxHeartRate", T::Short, 0},
    };
    columns.insert(columns.end(), extra.begin(), extra.end());
    return columns;
}
} // namespace

const std::vector<Column> &astrandColumns()
{
    static const std::vector<Column> columns = testColumns({
        {"WorkLoad", T::Short, 0},
        {"Rate", T::Short, 0},
        {"TestData", T::Blob, kBlobWidth},
    });
    return columns;
}

const std::vector<Column> &whoColumns()
{
    // The cells come from writeWho's loop over power1 to rate3, in this same order.
    static const std::vector<Column> columns = testColumns({
        {"Power1", T::Short, 0},
        {"Power2", T::Short, 0},
        {"Power3", T::Short, 0},
        {"Rate1", T::Short, 0},
        {"Rate2", T::Short, 0},
        {"Rate3", T::Short, 0},
    });
    return columns;
}

const std::vector<Column> &ymcaColumns()
{
    // Passed3 comes first because writeYmca pushes its boolCell before looping over the five Short
    // fields.
    static const std::vector<Column> columns = testColumns({
        {"Passed3", T::Logical, 0},
        {"WorkLoad2", T::Short, 0},
        {"WorkLoad3", T::Short, 0},
        {"Rate1", T::Short, 0},
        {"Rate2", T::Short, 0},
        {"Rate3", T::Short, 0},
    });
    return columns;
}

bool writeGroups(const QString &dir, const std::vector<GroupRow> &rows, std::string *error, int codePage)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const GroupRow &g : rows)
        out.push_back({intCell(g.id), textCell(g.name), textCell(g.contactFirstName), textCell(g.contactLastName),
                       textCell(g.contactPhone), textCell(g.additionalInfo), textCell(g.contactEmail),
                       dateCell(g.created)});
    // Block size 4 is passed explicitly, the same as the default, only so that codePage can follow
    // it.
    return writeTable(tablePath(dir, "GROUPS"), groupsColumns(), out, error, 4, codePage);
}

bool writePersons(const QString &dir, const std::vector<PersonRow> &rows, std::string *error, int codePage)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const PersonRow &p : rows)
        out.push_back({intCell(p.id), intCell(p.groupId), textCell(p.firstName), textCell(p.lastName),
                       textCell(p.streetAddress), textCell(p.postCode), textCell(p.town), textCell(p.country),
                       textCell(p.phone), textCell(p.email), textCell(p.sex), textCell(p.additionalInfo),
                       dateCell(p.dateOfBirth), dateCell(p.created), floatCell(p.weight), intCell(p.height)});
    return writeTable(tablePath(dir, "PERSONS"), personsColumns(), out, error, 4, codePage);
}

bool writeAstrand(const QString &dir, const std::vector<AstrandRow> &rows, std::string *error)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    // appendBase fills the six common cells, then the Astrand fields follow, as astrandColumns
    // orders them.
    for (const AstrandRow &a : rows) {
        Row row;
        appendBase(row, a);
        row.push_back(intCell(a.workLoad));
        row.push_back(intCell(a.rate));
        row.push_back(textCell(a.testData));
        out.push_back(std::move(row));
    }
    // Uses writeTable's default block size and code page.
    return writeTable(tablePath(dir, "Astra604"), astrandColumns(), out, error);
}

bool writeWho(const QString &dir, const std::vector<WhoRow> &rows, std::string *error)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const WhoRow &w : rows) {
        Row row;
        appendBase(row, w);
        // Taking the fields' addresses lets one initializer list walk the six optionals in column
        // order.
        for (const auto *v : {&w.power1, &w.power2, &w.power3, &w.rate1, &w.rate2, &w.rate3})
            row.push_back(intCell(*v));
        out.push_back(std::move(row));
    }
    return writeTable(tablePath(dir, "WHO604"), whoColumns(), out, error);
}

bool writeYmca(const QString &dir, const std::vector<YmcaRow> &rows, std::string *error)
{
    std::vector<Row> out;
    out.reserve(rows.size());
    for (const YmcaRow &y : rows) {
        Row row;
        appendBase(row, y);
        row.push_back(boolCell(y.passed3));
        for (const auto *v : {&y.workLoad2, &y.workLoad3, &y.rate1, &y.rate2, &y.rate3})
            row.push_back(intCell(*v));
        out.push_back(std::move(row));
    }
    return writeTable(tablePath(dir, "YMCA604"), ymcaColumns(), out, error);
}

} // namespace ParadoxFixture
