/*
 * Reads Paradox tables (a .DB file and, when any field keeps data outside the record, its .MB memo
 * file) read-only. Open resolves the path without regard to case, checks the header, field list
 * and data-block chain with its own parser, and only then lets pxlib open the file; pxlib's field
 * list must match that parse before the Impl is kept. SelectAll and Select then read records
 * straight from the blocks recorded in the Layout and turn each field into a ParadoxValue through
 * Impl::decode, with memo data checked and read by checkMemoPointer and readMemo. Rows share the
 * table's field list through a shared_ptr. Failures end in error_ through fail, which closes the
 * table first.
 */
#include "ParadoxTable.h"

#include "KadRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// paradox.h has no C++ linkage guard.
extern "C" {
#include <paradox.h>
}

namespace {

// ---------------------------------------------------------------------------
// File layout constants
// ---------------------------------------------------------------------------

constexpr int kCommonHeaderSize = 0x58; // header of every Paradox file
// Present only when the version number is 5 or more (hasDataHeader); it follows the common header,
// so the field list then starts at 0x58 + 0x20 = 0x78 instead of 0x58.
constexpr int kDataHeaderSize = 0x20;   // extra header of version 4+ tables
constexpr int kBlockHeaderSize = 6;     // next, previous, addDataSize
constexpr int kMaxFields = 255;
constexpr int kMaxFieldNameLength = 260;
// The first block of the memo file is its header; Open requires at least this many bytes, and
// checkMemoPointer rejects offsets below it.
constexpr int kMemoBlockSize = 4096;    // the memo file is made of 4K blocks
// 12 + 320 = 332: the first byte of a type-3 block where a slot's data may begin; checkMemoPointer
// rejects any slot start below it.
constexpr int kSlotTableEnd = 12 + 64 * 5; // header and slot table of a suballocated block
// The largest single allocation pxlib is granted. Every size pxlib allocates
// from is checked first; this is the last line should a check be missed.
constexpr size_t kMaxPxAllocation = size_t(256) * 1024 * 1024;
// Days from 1.1.0001 (day 1) to 30.12.1899 (TDateTime 0).
constexpr double kDateDelta = 693594.0;
// 24 * 60 * 60 * 1000; the factor between the millisecond counts of Time and Timestamp fields and
// the day fractions of TDateTime.
constexpr double kMsPerDay = 86400000.0;

// Header fields are little-endian; the le readers serve checkTableFile and the memo file, the be
// readers the values inside records.
uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t be16(const unsigned char *p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// Joins two big-endian 32-bit halves, the high half first, as Number, Currency and Timestamp
// fields are stored.
uint64_t be64(const unsigned char *p) { return (uint64_t(be32(p)) << 32) | be32(p + 4); }

// Conversions between std::string and QString go through UTF-8 both ways.
QString q(const std::string &s) { return QString::fromStdString(s); }
std::string s(const QString &text) { return text.toStdString(); }

// Any field of these types makes Open require the .MB file, Graphic included, even though decode
// never reads Graphic data.
bool isMemoFileType(ParadoxFieldType t)
{
    return t == ParadoxFieldType::Memo || t == ParadoxFieldType::Blob || t == ParadoxFieldType::FormattedMemo ||
           t == ParadoxFieldType::Ole || t == ParadoxFieldType::Graphic;
}

// The field types and the record width each takes. 0 means "any width in
// the given range".
struct TypeInfo {
    int code;
    ParadoxFieldType type;
    int fixedLength; // 0: variable
    // The width the header may declare: for fixed types both bounds equal fixedLength, except BCD,
    // whose header byte holds the number of decimals (0 to 32) rather than its width.
    int minLength;
    int maxLength;
};

// checkTableFile accepts only the codes listed here. A field's width in the record is fixedLength
// when it is non-zero, else the declared width; a BCD field declaring 2 decimals still takes 17
// bytes.
const TypeInfo kTypes[] = {
    {pxfAlpha, ParadoxFieldType::Alpha, 0, 1, 255},
    {pxfDate, ParadoxFieldType::Date, 4, 4, 4},
    {pxfShort, ParadoxFieldType::Short, 2, 2, 2},
    {pxfLong, ParadoxFieldType::Long, 4, 4, 4},
    {pxfCurrency, ParadoxFieldType::Currency, 8, 8, 8},
    {pxfNumber, ParadoxFieldType::Number, 8, 8, 8},
    {pxfLogical, ParadoxFieldType::Logical, 1, 1, 1},
    // Memo-file fields: up to 240 bytes kept in the record, then a 10-byte
    // pointer (offset and slot, size, modification number).
    {pxfMemoBLOb, ParadoxFieldType::Memo, 0, 10, 250},
    {pxfBLOb, ParadoxFieldType::Blob, 0, 10, 250},
    {pxfFmtMemoBLOb, ParadoxFieldType::FormattedMemo, 0, 10, 250},
    {pxfOLE, ParadoxFieldType::Ole, 0, 10, 250},
    {pxfGraphic, ParadoxFieldType::Graphic, 0, 10, 250},
    {pxfTime, ParadoxFieldType::Time, 4, 4, 4},
    {pxfTimestamp, ParadoxFieldType::Timestamp, 8, 8, 8},
    {pxfAutoInc, ParadoxFieldType::AutoInc, 4, 4, 4},
    // The header holds the number of decimals; the record always 17 bytes.
    {pxfBCD, ParadoxFieldType::Bcd, 17, 0, 32},
    {pxfBytes, ParadoxFieldType::Bytes, 0, 1, 255},
};

// Linear search; nullptr for a code not in kTypes, which makes checkTableFile reject the header.
const TypeInfo *typeInfo(int code)
{
    for (const TypeInfo &t : kTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

// Bytes below 128 compare without case, all others must match exactly, and different lengths never
// match: "Name" equals "NAME", while two non-ASCII letters that differ only in case do not.
bool sameNameNoCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x < 128 && y < 128) {
            if (std::tolower(x) != std::tolower(y))
                return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

// Finds "dir/name" without regard to case; the exact spelling wins.
QString findFileNoCase(const QDir &dir, const QString &name)
{
    // The exact spelling is tried first, so on a case-sensitive file system a file named exactly
    // as asked wins over one that differs only in case.
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    // Hidden and system files are listed too, so they can be found as well; the first
    // case-insensitive match in the listing is taken.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // An empty string means no such file; the callers rely on isEmpty() to tell.
    return {};
}

// The .DB file a path names: the file itself, or the path + ".DB".
QString resolveTablePath(const QString &path)
{
    const QFileInfo fi(path);
    // An existing file is taken as given, whatever its suffix.
    if (fi.isFile())
        return path;
    const QDir dir = fi.dir();
    const QString name = fi.fileName();
    // A path ending in a separator has no file name and resolves to nothing.
    if (name.isEmpty())
        return {};
    QString found = findFileNoCase(dir, name);
    // ".DB" is appended only when the name does not already end in db: "persons" may find
    // "PERSONS.DB", while a missing "persons.db" resolves to nothing.
    if (found.isEmpty() && fi.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) != 0)
        found = findFileNoCase(dir, name + QLatin1String(".DB"));
    return found;
}

// Replaces the part after the last dot with ".MB" and looks it up without regard to case:
// "PERS.DB" finds "pers.mb". dot > 0 keeps a name that starts with its only dot whole.
QString memoPathFor(const QString &dbPath)
{
    const QFileInfo fi(dbPath);
    QString stem = fi.fileName();
    const int dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        stem.truncate(dot);
    return findFileNoCase(fi.dir(), stem + QLatin1String(".MB"));
}

// True only when all size bytes were read; a short read at the end of the file counts as a
// failure.
bool readAt(QFile &f, qint64 pos, void *buffer, qint64 size)
{
    if (!f.seek(pos))
        return false;
    return f.read(static_cast<char *>(buffer), size) == size;
}

// ---------------------------------------------------------------------------
// Structure check of the table file, before pxlib sees it
// ---------------------------------------------------------------------------

struct DataBlock {
    // The position just past the 6-byte block header.
    qint64 recordsPos; // file position of the first record
    // Never 0: empty blocks are not stored.
    int records;
};

// Filled by checkTableFile. fields, blocks and codePage are written as the check goes; the four
// counts only once every check has passed.
struct Layout {
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    int numRecords = 0;
    int codePage = 0;
    bool needsMemoFile = false;
    std::vector<ParadoxField> fields;
    std::vector<DataBlock> blocks;
};

// Fills layout from the file, or returns the reason why the file cannot be
// read as a Paradox table. notTable is set when the file is not a Paradox
// table at all (as opposed to a damaged one).
std::string checkTableFile(QFile &f, qint64 fileSize, Layout &layout, bool &notTable)
{
    // Starts true so that the early returns, which find the basic header unusable, are reported as
    // "not a Paradox table"; it is cleared once the header looks like one.
    notTable = true;
    // Less than 0x58 = 88 bytes cannot hold the common header.
    if (fileSize < kCommonHeaderSize)
        return "it is only " + std::to_string(fileSize) + " bytes long";

    std::vector<unsigned char> head(kCommonHeaderSize);
    if (!readAt(f, 0, head.data(), kCommonHeaderSize))
        return "its header cannot be read";

    const int recordSize = le16(&head[0x00]);
    const int headerSize = le16(&head[0x02]);
    const int fileType = head[0x04];
    const int maxTableSize = head[0x05];
    const uint32_t numRecords = le32(&head[0x06]);
    const int fileBlocks = le16(&head[0x0C]);
    const int firstBlock = le16(&head[0x0E]);
    // Read as signed, so a declared count of 0x8000 or more turns negative and fails the range
    // check below.
    const int numFields = int16_t(le16(&head[0x21]));
    const uint32_t encryption1 = le32(&head[0x25]);
    const int versionId = head[0x39];

    // Only the two data-table file types are accepted; index and other Paradox files are reported
    // as not a table.
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return "file type " + std::to_string(fileType) + " is not a data table";
    // 3 and 4: Paradox 3.x; 5 to 9: 4.x; 10 and 11: 5.x; 12: 7.x. pxlib knows
    // no others, and it lays out the header by this number, so a number it
    // does not know must not reach it.
    if (versionId < 3 || versionId > 12)
        return "unknown file version " + std::to_string(versionId);
    // The block size in kilobytes; 1 to 32 gives blocks of 1024 to 32768 bytes.
    if (maxTableSize < 1 || maxTableSize > 32)
        return "unknown block size " + std::to_string(maxTableSize) + "K";
    if (numFields < 1 || numFields > kMaxFields)
        return "it declares " + std::to_string(numFields) + " fields";
    if (recordSize < 1)
        return "it declares a record size of 0";

    // From here on the file claims to be a Paradox table; a contradiction
    // means damage.
    notTable = false;
    // fixedHeader is 0x58 for versions 3 and 4, 0x78 for 5 and above.
    const bool hasDataHeader = versionId >= 5;
    const int fixedHeader = hasDataHeader ? kCommonHeaderSize + kDataHeaderSize : kCommonHeaderSize;
    // The table name area is 261 bytes in version 12 and 79 bytes in the others; it must lie
    // wholly in the header.
    const int tableNameLength = versionId >= 12 ? 261 : 79;
    // The declared header must at least hold the fixed part and cannot be longer than the file;
    // only then is it read whole.
    if (headerSize < fixedHeader || headerSize > fileSize)
        return "the header size " + std::to_string(headerSize) + " does not fit the file of " +
               std::to_string(fileSize) + " bytes";

    std::vector<unsigned char> header(static_cast<size_t>(headerSize));
    if (!readAt(f, 0, header.data(), headerSize))
        return "its header cannot be read";

    // A non-zero first word is accepted only when it equals 0xFF00FF00 and the data header's word
    // at 0x5C is 0; without a data header encryption2 is 1, so any non-zero word is refused.
    // "ENCRYPTED" is a marker Open turns into its password message.
    if (encryption1 != 0) {
        const bool moved = encryption1 == 0xFF00FF00u;
        const uint32_t encryption2 = hasDataHeader ? le32(&header[kCommonHeaderSize + 4]) : 1;
        if (!moved || encryption2 != 0)
            return "ENCRYPTED";
    }
    // Offset 0x58 + 0x12 = 0x6A in the data header; 0 for versions without one, which CodePage
    // then reports.
    layout.codePage = hasDataHeader ? le16(&header[kCommonHeaderSize + 0x12]) : 0;

    // Field types and widths.
    size_t pos = static_cast<size_t>(fixedHeader);
    // Two bytes per field: the type code, then the declared width.
    if (pos + size_t(numFields) * 2 > header.size())
        return "the field list does not fit in the header";
    layout.fields.clear();
    int sumLengths = 0;
    for (int i = 0; i < numFields; ++i, pos += 2) {
        const int code = header[pos];
        const int size = header[pos + 1];
        const TypeInfo *info = typeInfo(code);
        if (!info)
            return "field " + std::to_string(i + 1) + " has the unknown type " + std::to_string(code);
        if (size < info->minLength || size > info->maxLength)
            return "field " + std::to_string(i + 1) + " has the impossible width " + std::to_string(size);
        ParadoxField field;
        field.type = info->type;
        field.typeCode = code;
        // The record width used from here on to find every field in a record.
        field.length = info->fixedLength ? info->fixedLength : size;
        sumLengths += field.length;
        if (isMemoFileType(field.type))
            layout.needsMemoFile = true;
        layout.fields.push_back(field);
    }
    // The widths must add up to the record size: Alpha 20 + Long 4 + Date 4 needs a record size of
    // 28.
    if (sumLengths != recordSize)
        return "the fields take " + std::to_string(sumLengths) + " bytes, but a record has " +
               std::to_string(recordSize);

    // Table name pointer, field name pointers, table name, field names.
    pos += 4 + size_t(numFields) * 4;
    // The table name pointer (4 bytes) and one 4-byte name pointer per field have been skipped;
    // with 3 fields in version 12 the name starts at 0x78 + 6 + 4 + 12 = 142 and needs 261 bytes.
    if (pos + size_t(tableNameLength) > header.size())
        return "the table name does not fit in the header";
    // The table name itself is not kept; it only has to be NUL-terminated within its area.
    if (!std::memchr(&header[pos], 0, size_t(tableNameLength)))
        return "the table name is not terminated";
    pos += size_t(tableNameLength);
    // The field names follow, one NUL-terminated name per field, each bounded by the end of the
    // header.
    for (int i = 0; i < numFields; ++i) {
        if (pos >= header.size())
            return "the field names do not fit in the header";
        const void *end = std::memchr(&header[pos], 0, header.size() - pos);
        if (!end)
            return "the field names do not fit in the header";
        const size_t length = static_cast<const unsigned char *>(end) - &header[pos];
        // An empty name is refused, as FieldIndex and ParadoxRow::Value find fields by name.
        if (length == 0 || length > size_t(kMaxFieldNameLength))
            return "field " + std::to_string(i + 1) + " has no usable name";
        layout.fields[size_t(i)].name.assign(reinterpret_cast<const char *>(&header[pos]), length);
        pos += length + 1;
    }

    // The chain of data blocks: each block within the file, none twice, the
    // records it claims within the block, and together as many records as
    // the header says.
    const int blockSize = maxTableSize * 1024;
    // A record must fit after the 6-byte block header: 2K blocks leave 2042 bytes.
    if (recordSize > blockSize - kBlockHeaderSize)
        return "a record of " + std::to_string(recordSize) + " bytes does not fit in a block";
    // With 2K blocks and 28-byte records: 2042 / 28 = 72 records per block at most.
    const int maxPerBlock = (blockSize - kBlockHeaderSize) / recordSize;
    // The count must fit an int, as numRecords and RecordCount are int.
    if (numRecords > uint32_t(std::numeric_limits<int>::max()))
        return "it declares " + std::to_string(numRecords) + " records";
    if (firstBlock > fileBlocks)
        return "the first data block " + std::to_string(firstBlock) + " is past the last block " +
               std::to_string(fileBlocks);

    layout.blocks.clear();
    // Indexed by block number 1 to fileBlocks; index 0 stays unused because 0 ends the chain.
    std::vector<bool> seen(size_t(fileBlocks) + 1, false);
    int64_t total = 0;
    int block = firstBlock;
    // A first block of 0 means no data blocks; the header must then count 0 records.
    while (block != 0) {
        // A pointer past the last block would read outside the blocks the header declares.
        if (block < 0 || block > fileBlocks)
            return "the block chain points to block " + std::to_string(block) + " of " + std::to_string(fileBlocks);
        // Each block may be visited once, which also ends a chain that loops back.
        if (seen[size_t(block)])
            return "the block chain runs in a circle at block " + std::to_string(block);
        seen[size_t(block)] = true;
        // Block n starts at headerSize + (n - 1) * blockSize: header 2048, block 3, 2K blocks give
        // 2048 + 4096 = 6144.
        const qint64 blockPos = qint64(headerSize) + qint64(block - 1) * blockSize;
        unsigned char bh[kBlockHeaderSize];
        // "CUT:" with the block number is a marker Open turns into the cut-short message with the
        // file size.
        if (blockPos + kBlockHeaderSize > fileSize || !readAt(f, blockPos, bh, kBlockHeaderSize))
            return "CUT:" + std::to_string(block);
        const int next = le16(&bh[0]);
        // The size of the records after the first, read signed: with 28-byte records, 56 means 3
        // records and -28 an empty block.
        const int addDataSize = int16_t(le16(&bh[4]));
        int records = 0;
        if (addDataSize == -recordSize) {
            records = 0; // an empty block
        } else if (addDataSize < 0 || addDataSize % recordSize != 0 ||
                   addDataSize / recordSize + 1 > maxPerBlock) {
            return "data block " + std::to_string(block) + " claims " + std::to_string(addDataSize) +
                   " bytes of further records";
        } else {
            records = addDataSize / recordSize + 1;
        }
        const qint64 recordsPos = blockPos + kBlockHeaderSize;
        // All records a block claims must lie within the file, else it is reported as cut short.
        if (recordsPos + qint64(records) * recordSize > fileSize)
            return "CUT:" + std::to_string(block);
        // Only blocks holding records are kept, so selectRows reads no empty ones.
        if (records > 0)
            layout.blocks.push_back({recordsPos, records});
        total += records;
        block = next;
    }
    // The records found in the chain must equal the header's count, which RecordCount reports.
    if (total != int64_t(numRecords))
        return "the header counts " + std::to_string(numRecords) + " records, but the data blocks hold " +
               std::to_string(total);

    // Reached only when every check passed; Open compares these values with pxlib's.
    layout.recordSize = recordSize;
    layout.headerSize = headerSize;
    layout.blockSize = blockSize;
    layout.numRecords = int(numRecords);
    return {};
}

// ---------------------------------------------------------------------------
// pxlib glue: errors are collected, never printed, never fatal
// ---------------------------------------------------------------------------

struct PxMessages {
    // Only the last error and the last warning are kept, each overwritten by the next; Open puts
    // error into its messages.
    std::string error;
    std::string warning;
};

// data is the PxMessages given to PX_new3; messages are stored there, and nothing is printed and
// nothing ends the program.
void pxErrorHandler(pxdoc_t *, int type, const char *msg, void *data)
{
    auto *messages = static_cast<PxMessages *>(data);
    if (!messages || !msg)
        return;
    if (type == PX_Warning)
        messages->warning = msg;
    else
        messages->error = msg;
}

// Requests above 256 MiB fail; a request for 0 bytes gets 1 so that a success never comes back as
// null.
void *pxAlloc(pxdoc_t *, size_t size, const char *)
{
    if (size > kMaxPxAllocation)
        return nullptr;
    return std::malloc(size ? size : 1);
}

// Same limit; a size of 0 keeps a 1-byte block instead of leaving realloc(mem, 0) to decide
// whether the memory is freed.
void *pxRealloc(pxdoc_t *, void *mem, size_t size, const char *)
{
    if (size > kMaxPxAllocation)
        return nullptr;
    return std::realloc(mem, size ? size : 1);
}

void pxFree(pxdoc_t *, void *mem) { std::free(mem); }

// The messages pointer is passed to every call of pxErrorHandler, so it must outlive the document;
// Impl holds both, and IsUsable deletes its document before its local messages go.
pxdoc_t *newPxDoc(PxMessages *messages)
{
    return PX_new3(pxErrorHandler, pxAlloc, pxRealloc, pxFree, messages);
}

// Accepts null, so ~Impl works when Open failed before the document was made.
void deletePxDoc(pxdoc_t *doc)
{
    if (!doc)
        return;
    // PX_close closes the memo file but keeps its object; free it here.
    if (doc->px_blob) {
        PX_delete_blob(doc->px_blob);
        doc->px_blob = nullptr;
    }
    // PX_close comes before PX_delete, which frees the document itself.
    PX_close(doc);
    PX_delete(doc);
}

// ---------------------------------------------------------------------------
// Value decoding. Numbers are stored big-endian with the sign bit flipped
// (so that they sort bytewise); all bytes zero is NULL.
// ---------------------------------------------------------------------------

bool allZero(const unsigned char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// The top bit is flipped back: stored 0x80000005 gives 5, stored 0x7FFFFFFB gives -5.
int32_t decodeLong(const unsigned char *p) { return int32_t(be32(p) ^ 0x80000000u); }
// As decodeLong with 16 bits: stored 0x8003 gives 3.
int16_t decodeShort(const unsigned char *p) { return int16_t(be16(p) ^ 0x8000u); }

// A stored value with the top bit set was positive and only needs that bit cleared; a negative one
// was stored complemented whole and is inverted. 1.0 (0x3FF0000000000000) is stored as
// 0xBFF0000000000000; -1.0 (0xBFF0000000000000) as 0x400FFFFFFFFFFFFF.
double decodeDouble(const unsigned char *p)
{
    uint64_t raw = be64(p);
    if (raw & 0x8000000000000000ull)
        raw &= 0x7FFFFFFFFFFFFFFFull;
    else
        raw = ~raw;
    double v;
    // The 64 bits are taken as an IEEE double bit for bit.
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

// NaN gives 0 and values beyond the int range saturate (3e9 gives INT_MAX); values within it are
// truncated toward zero, so -2.7 gives -2.
int clampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Strips leading and trailing whitespace as isspace sees it; an all-space string becomes empty.
std::string trimmed(const std::string &text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

bool parseNumber(const std::string &text, double &out)
{
    const std::string t = trimmed(text);
    if (t.empty())
        return false;
    bool ok = false;
    out = QByteArray::fromStdString(t).toDouble(&ok);
    return ok && std::isfinite(out);
}

// Accepts "true", "t", "false" and "f" in any case, and "1" or "0"; on any other text it returns
// false and leaves out unchanged.
bool parseBoolean(const std::string &text, bool &out)
{
    const std::string t = trimmed(text);
    if (sameNameNoCase(t, "true") || sameNameNoCase(t, "t") || t == "1") {
        out = true;
        return true;
    }
    if (sameNameNoCase(t, "false") || sameNameNoCase(t, "f") || t == "0") {
        out = false;
        return true;
    }
    return false;
}

// Up to 15 significant digits, in the shorter of fixed or exponent form: 0.1 gives "0.1", 1e20
// gives "1e+20".
std::string formatNumber(double v)
{
    return QString::number(v, 'g', 15).toStdString();
}

} // namespace

// ---------------------------------------------------------------------------
// Date and time encodings
// ---------------------------------------------------------------------------

namespace ParadoxTime {

// TDateTime is continuous here as in KadDateTime: the day is floor(t) and the
// time of day t - floor(t), also before 30.12.1899.

TDateTime dateToDateTime(int32_t days) { return double(days) - kDateDelta; }

// Takes the day part only: t = 1.75 gives floor 1 + 693594 = 693595; t = -0.25 gives -1 + 693594 =
// 693593. A non-finite t gives 0.
int32_t dateTimeToDate(TDateTime t)
{
    if (!std::isfinite(t))
        return 0;
    return clampToInt(std::floor(t) + kDateDelta);
}

// The timestamp counts milliseconds on the same day scale as Date fields: 693594 * 86400000 ms is
// TDateTime 0.0.
TDateTime timestampToDateTime(double ms)
{
    if (!std::isfinite(ms))
        return 0.0;
    return ms / kMsPerDay - kDateDelta;
}

// Day and time are converted apart, so only the time of day is rounded to whole milliseconds: t =
// 0.5 gives 693594 * 86400000 + 43200000.
double dateTimeToTimestamp(TDateTime t)
{
    if (!std::isfinite(t))
        return 0.0;
    const double days = std::floor(t);
    return (days + kDateDelta) * kMsPerDay + std::round((t - days) * kMsPerDay);
}

// Milliseconds since midnight as a day fraction: 43200000 gives 0.5.
TDateTime timeToDateTime(int32_t ms) { return double(ms) / kMsPerDay; }

// Drops the day: t = -0.25 has floor -1 and time of day 0.75, giving 64800000 ms.
int32_t dateTimeToTime(TDateTime t)
{
    if (!std::isfinite(t))
        return 0;
    return clampToInt(std::round((t - std::floor(t)) * kMsPerDay));
}

} // namespace ParadoxTime

// ---------------------------------------------------------------------------
// ParadoxValue
// ---------------------------------------------------------------------------

ParadoxValue::ParadoxValue(Kind kind, int64_t i, double num, std::string bytes)
    : kind_(kind), int_(i), num_(num), bytes_(std::move(bytes))
{
}

// Each kind uses one store: Integer and Boolean int_, Float and the three time kinds num_, Text,
// Bytes and Error bytes_; the unused stores stay zero or empty.
ParadoxValue ParadoxValue::text(std::string bytes) { return {Kind::Text, 0, 0.0, std::move(bytes)}; }
ParadoxValue ParadoxValue::integer(int64_t v) { return {Kind::Integer, v, 0.0, {}}; }
ParadoxValue ParadoxValue::number(double v) { return {Kind::Float, 0, v, {}}; }
ParadoxValue ParadoxValue::boolean(bool v) { return {Kind::Boolean, v ? 1 : 0, 0.0, {}}; }
ParadoxValue ParadoxValue::date(TDateTime t) { return {Kind::Date, 0, t, {}}; }
ParadoxValue ParadoxValue::time(TDateTime t) { return {Kind::Time, 0, t, {}}; }
ParadoxValue ParadoxValue::timestamp(TDateTime t) { return {Kind::Timestamp, 0, t, {}}; }
ParadoxValue ParadoxValue::bytes(std::string data) { return {Kind::Bytes, 0, 0.0, std::move(data)}; }
// The message goes into bytes_, where ErrorText and AsBlob find it.
ParadoxValue ParadoxValue::error(std::string message) { return {Kind::Error, 0, 0.0, std::move(message)}; }

// Null and Error both give an empty string; the message of an Error is read through ErrorText. A
// Timestamp shows its time only when it is not exactly midnight.
std::string ParadoxValue::AsText() const
{
    switch (kind_) {
    case Kind::Null:
    case Kind::Error:
        return {};
    case Kind::Text:
    case Kind::Bytes:
        return bytes_;
    case Kind::Integer:
        return std::to_string(int_);
    case Kind::Float:
        return formatNumber(num_);
    case Kind::Boolean:
        return int_ ? "True" : "False";
    case Kind::Date:
        return s(KadDateTime::shortDate(num_));
    case Kind::Time:
        return s(KadDateTime::shortTime(num_));
    case Kind::Timestamp: {
        std::string text = s(KadDateTime::shortDate(num_));
        if (num_ != std::floor(num_))
            text += " " + s(KadDateTime::shortTime(num_));
        return text;
    }
    }
    return {};
}

// Dates and times floor to the day (-0.25 gives -1). Text must be a whole decimal integer after
// trimming: "12" gives 12, while "1.5", "12abc" and "+5" give 0, as from_chars takes no leading
// plus.
int ParadoxValue::AsInteger() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
        return clampToInt(double(int_));
    case Kind::Float:
        return clampToInt(std::nearbyint(num_)); // default rounding: halves to even
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp:
        return clampToInt(std::floor(num_));
    case Kind::Text: {
        const std::string t = trimmed(bytes_);
        long long v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size())
            return 0;
        return clampToInt(double(v));
    }
    case Kind::Null:
    case Kind::Bytes:
    case Kind::Error:
        return 0;
    }
    return 0;
}

// Text is parsed with parseNumber and gives 0.0 when that fails, as Null, Bytes and Error do.
double ParadoxValue::AsFloat() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
        return double(int_);
    case Kind::Float:
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp:
        return num_;
    case Kind::Text: {
        double v = 0.0;
        return parseNumber(bytes_, v) ? v : 0.0;
    }
    case Kind::Null:
    case Kind::Bytes:
    case Kind::Error:
        return 0.0;
    }
    return 0.0;
}

// Text is true only for the words parseBoolean accepts as true; dates, bytes, Null and Error are
// false.
bool ParadoxValue::AsBoolean() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean:
        return int_ != 0;
    case Kind::Float:
        return num_ != 0.0;
    case Kind::Text: {
        bool v = false;
        return parseBoolean(bytes_, v) && v;
    }
    default:
        return false;
    }
}

// An Integer is taken as a day count; Text, Bytes, Boolean, Null and Error give 0.0.
TDateTime ParadoxValue::AsDateTime() const
{
    switch (kind_) {
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp:
    case Kind::Float:
        return num_;
    case Kind::Integer:
        return double(int_);
    default:
        return 0.0;
    }
}

// out is cleared first. Only an Error returns false, with its message in error when given; Null
// and the number kinds succeed with an empty out.
bool ParadoxValue::AsBlob(std::string &out, std::string *error) const
{
    out.clear();
    if (kind_ == Kind::Error) {
        if (error)
            *error = bytes_;
        return false;
    }
    if (kind_ == Kind::Text || kind_ == Kind::Bytes)
        out = bytes_;
    return true;
}

// The static empty string keeps the returned reference valid for every other kind.
const std::string &ParadoxValue::ErrorText() const
{
    static const std::string none;
    return kind_ == Kind::Error ? bytes_ : none;
}

// ---------------------------------------------------------------------------
// ParadoxRow
// ---------------------------------------------------------------------------

ParadoxRow::ParadoxRow(std::shared_ptr<const std::vector<ParadoxField>> fields, std::vector<ParadoxValue> values)
    : fields_(std::move(fields)), values_(std::move(values))
{
}

// Any index outside the row returns the shared static null value, so callers need not check the
// range.
const ParadoxValue &ParadoxRow::Value(int index) const
{
    static const ParadoxValue nullValue;
    if (index < 0 || index >= int(values_.size()))
        return nullValue;
    return values_[size_t(index)];
}

// Field names compare as sameNameNoCase does and the first match wins; an unknown name gives the
// null value, the same as a NULL field.
const ParadoxValue &ParadoxRow::Value(const std::string &fieldName) const
{
    if (fields_)
        for (size_t i = 0; i < fields_->size() && i < values_.size(); ++i)
            if (sameNameNoCase((*fields_)[i].name, fieldName))
                return values_[i];
    return Value(-1);
}

// ---------------------------------------------------------------------------
// ParadoxTable
// ---------------------------------------------------------------------------

struct ParadoxTable::Impl {
    // The pxlib error handler writes here for the whole life of doc.
    PxMessages messages;
    // Owned here and freed by deletePxDoc in the destructor, before the members are destroyed.
    pxdoc_t *doc = nullptr;
    // selectRows reads records through this handle; pxlib opens the same file on its own by name.
    QFile db;
    // Opened only when some field needs the memo file; readMemo checks isOpen before reading.
    QFile mb;
    // Every memo read is bounded by this size, taken once when the file was opened.
    qint64 mbSize = 0;
    Layout layout;
    // Shared with every ParadoxRow, so rows keep their field names after Close or a new Open.
    std::shared_ptr<const std::vector<ParadoxField>> fields;

    ~Impl() { deletePxDoc(doc); }

    ParadoxValue decode(const unsigned char *p, const ParadoxField &field, int recordNo);
    ParadoxValue readMemo(const unsigned char *p, const ParadoxField &field, int recordNo);
    std::string checkMemoPointer(uint32_t pointer, uint32_t size, qint64 &dataPos);
};

// Defined here, where Impl is complete, as the owning pointer's destructor needs it.
ParadoxTable::ParadoxTable() = default;
ParadoxTable::~ParadoxTable() = default;

// Creates and deletes one pxlib document to see that the library starts; the version string is
// "major.minor.subminor".
bool ParadoxTable::IsUsable(std::string *why, std::string *version)
{
    PxMessages messages;
    pxdoc_t *doc = newPxDoc(&messages);
    if (!doc) {
        if (why)
            *why = "The Paradox library (pxlib) cannot be initialised" +
                   (messages.error.empty() ? std::string(".") : ": " + messages.error);
        return false;
    }
    deletePxDoc(doc);
    if (version)
        *version = std::to_string(PX_get_majorversion()) + "." + std::to_string(PX_get_minorversion()) + "." +
                   std::to_string(PX_get_subminorversion());
    if (why)
        why->clear();
    return true;
}

// Close comes first so a failed Open leaves no half-open table; returning false lets callers write
// return fail(...).
bool ParadoxTable::fail(std::string message)
{
    Close();
    error_ = std::move(message);
    return false;
}

// error_ is left as it is, so the message of a failure stays readable after fail has closed the
// table.
void ParadoxTable::Close()
{
    d_.reset();
    dbPath_.clear();
    mbPath_.clear();
}

bool ParadoxTable::IsOpen() const { return d_ != nullptr; }

// A closed table has no fields.
const std::vector<ParadoxField> &ParadoxTable::Fields() const
{
    static const std::vector<ParadoxField> none;
    return d_ ? *d_->fields : none;
}

// -1 when the table is closed or has no such field.
int ParadoxTable::FieldIndex(const std::string &name) const
{
    const std::vector<ParadoxField> &fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameNameNoCase(fields[i].name, name))
            return int(i);
    return -1;
}

// 0 when closed; otherwise the count checkTableFile matched against the data blocks.
int ParadoxTable::RecordCount() const { return d_ ? d_->layout.numRecords : 0; }

// 0 when closed, and for versions without a data header.
int ParadoxTable::CodePage() const { return d_ ? d_->layout.codePage : 0; }

// Resolves the path as Open does; the file's content is not checked.
bool ParadoxTable::Exists(const std::string &path) { return !resolveTablePath(q(path)).isEmpty(); }

bool ParadoxTable::Open(const std::string &path)
{
    // Any table that was open is dropped, even if this open then fails.
    Close();
    error_.clear();

    const QString given = q(path);
    const QString dbPath = resolveTablePath(given);
    if (dbPath.isEmpty())
        return fail(s(QStringLiteral("The table file \"%1\" does not exist.").arg(given)));

    // Everything is built in this local Impl; only after every check does it replace d_, and on
    // failure it is destroyed with its files and document.
    auto d = std::make_unique<Impl>();
    d->db.setFileName(dbPath);
    // A FIFO would block the open for good, a device never end.
    if (!KadRegularFile::isRegular(dbPath))
        return fail(s(QStringLiteral("The table file \"%1\" cannot be opened: %2")
                          .arg(dbPath, QStringLiteral("not a regular file"))));
    // Read-only; nothing here ever writes to the table.
    if (!d->db.open(QIODevice::ReadOnly))
        return fail(s(QStringLiteral("The table file \"%1\" cannot be opened: %2").arg(dbPath, d->db.errorString())));
    const qint64 size = d->db.size();
    // An empty file is reported before the structure check, which would call it too short.
    if (size == 0)
        return fail(s(QStringLiteral("The table file \"%1\" is empty.").arg(dbPath)));

    bool notTable = false;
    const std::string problem = checkTableFile(d->db, size, d->layout, notTable);
    // The two marker results of checkTableFile get their own messages; every other non-empty
    // result is either not a table or damage.
    if (problem == "ENCRYPTED")
        return fail(s(QStringLiteral("The table \"%1\" is password-protected; it cannot be read.").arg(dbPath)));
    // The text after "CUT:" is the number of the first block that lies beyond the end.
    if (problem.rfind("CUT:", 0) == 0)
        return fail(s(QStringLiteral("The table file \"%1\" is cut short: data block %2 lies beyond its end "
                                     "(%3 bytes).")
                          .arg(dbPath, q(problem.substr(4)))
                          .arg(size)));
    if (!problem.empty()) {
        if (notTable)
            return fail(s(QStringLiteral("The file \"%1\" is not a Paradox table: %2.").arg(dbPath, q(problem))));
        return fail(s(QStringLiteral("The table file \"%1\" is damaged: %2.").arg(dbPath, q(problem))));
    }

    QString mbPath;
    // Only tables with memo-type fields need the .MB file; its absence then ends the open.
    if (d->layout.needsMemoFile) {
        mbPath = memoPathFor(dbPath);
        if (mbPath.isEmpty()) {
            return fail(s(QStringLiteral("The memo file (.MB) of the table \"%1\" is missing.").arg(dbPath)));
        }
        d->mb.setFileName(mbPath);
        if (!KadRegularFile::isRegular(mbPath))
            return fail(s(QStringLiteral("The memo file \"%1\" cannot be opened: %2")
                              .arg(mbPath, QStringLiteral("not a regular file"))));
        if (!d->mb.open(QIODevice::ReadOnly))
            return fail(s(QStringLiteral("The memo file \"%1\" cannot be opened: %2").arg(mbPath, d->mb.errorString())));
        d->mbSize = d->mb.size();
        // The memo file must hold at least its 4K header block, and that block must begin with
        // byte 0.
        unsigned char type = 0xFF;
        if (d->mbSize < kMemoBlockSize || !readAt(d->mb, 0, &type, 1) || type != 0)
            return fail(s(QStringLiteral("The memo file \"%1\" is damaged: it has no valid header.").arg(mbPath)));
    }

    // The structure is sound; now pxlib may read the header and the field
    // list. Its view must agree with ours.
    d->doc = newPxDoc(&d->messages);
    if (!d->doc)
        return fail("The Paradox library (pxlib) cannot be initialised.");
    // pxlib opens the file itself from a native 8-bit path.
    const QByteArray nativeDb = QFile::encodeName(dbPath);
    if (PX_open_file(d->doc, nativeDb.constData()) < 0)
        return fail(s(QStringLiteral("The table file \"%1\" cannot be read: %2").arg(dbPath, q(d->messages.error))));
    // pxlib reads the file again by name; counts that differ from the earlier parse mean the file
    // changed between the two reads.
    if (PX_get_num_fields(d->doc) != int(d->layout.fields.size()) ||
        PX_get_recordsize(d->doc) != d->layout.recordSize || PX_get_num_records(d->doc) != d->layout.numRecords)
        return fail(s(QStringLiteral("The table file \"%1\" changed while it was opened.").arg(dbPath)));
    // Each field's type code, width and name must equal pxlib's exactly, the names byte for byte.
    for (int i = 0; i < int(d->layout.fields.size()); ++i) {
        const pxfield_t *pf = PX_get_field(d->doc, i);
        ParadoxField &mine = d->layout.fields[size_t(i)];
        if (!pf || !pf->px_fname || static_cast<unsigned char>(pf->px_ftype) != mine.typeCode ||
            pf->px_flen != mine.length || mine.name != pf->px_fname)
            return fail(s(QStringLiteral("The table file \"%1\" changed while it was opened.").arg(dbPath)));
    }
    // The field list is copied into a shared, read-only vector that rows will keep.
    d->fields = std::make_shared<const std::vector<ParadoxField>>(d->layout.fields);
    d_ = std::move(d);
    dbPath_ = s(dbPath);
    mbPath_ = s(mbPath);
    return true;
}

// A filter field of -1 returns every record in chain order.
bool ParadoxTable::SelectAll(std::vector<ParadoxRow> &rows) { return selectRows(rows, -1, {}); }

// The field is found by name without regard to case; an unknown field fails before any record is
// read.
bool ParadoxTable::Select(std::vector<ParadoxRow> &rows, const std::string &fieldName, const std::string &parameter)
{
    rows.clear();
    if (!d_) {
        error_ = "No table is open.";
        return false;
    }
    const int index = FieldIndex(fieldName);
    if (index < 0) {
        error_ = s(QStringLiteral("The table \"%1\" has no field \"%2\".").arg(q(dbPath_), q(fieldName)));
        return false;
    }
    return selectRows(rows, index, parameter);
}

// rows is emptied first; rows are appended in chain order, and only those whose filter field
// matches when filterField is 0 or more.
bool ParadoxTable::selectRows(std::vector<ParadoxRow> &rows, int filterField, const std::string &parameter)
{
    rows.clear();
    if (!d_) {
        error_ = "No table is open.";
        return false;
    }
    // error_ is cleared only once a table is known to be open.
    error_.clear();

    // How the parameter compares with the filter field.
    enum class Compare { None, Bytes, Number, Boolean, Text } compare = Compare::None;
    double number = 0.0;
    bool flag = false;
    // The parameter is parsed once before the scan, so a bad number or logical value fails before
    // any record is read. Blob, Ole, Graphic, BCD and Bytes fields cannot be filtered on.
    if (filterField >= 0) {
        const ParadoxField &field = (*d_->fields)[size_t(filterField)];
        switch (field.type) {
        case ParadoxFieldType::Alpha:
        case ParadoxFieldType::Memo:
        case ParadoxFieldType::FormattedMemo:
            compare = Compare::Bytes;
            break;
        case ParadoxFieldType::Short:
        case ParadoxFieldType::Long:
        case ParadoxFieldType::AutoInc:
        case ParadoxFieldType::Number:
        case ParadoxFieldType::Currency:
            compare = Compare::Number;
            // Numbers compare as doubles: "12" matches 12 in a Long field and 12.0 in a Number
            // field.
            if (!parseNumber(parameter, number)) {
                error_ = s(QStringLiteral("The value \"%1\" is not a number; it cannot be compared with the "
                                          "number field \"%2\".")
                               .arg(q(parameter), q(field.name)));
                return false;
            }
            break;
        case ParadoxFieldType::Logical:
            compare = Compare::Boolean;
            if (!parseBoolean(parameter, flag)) {
                error_ = s(QStringLiteral("The value \"%1\" is not a logical value; it cannot be compared with "
                                          "the field \"%2\".")
                               .arg(q(parameter), q(field.name)));
                return false;
            }
            break;
        case ParadoxFieldType::Date:
        case ParadoxFieldType::Time:
        case ParadoxFieldType::Timestamp:
            // Date and time fields compare by their AsText form, the short date and time texts of
            // KadDateTime, so the parameter must be written that way.
            compare = Compare::Text;
            break;
        default:
            error_ = s(QStringLiteral("The field \"%1\" cannot be compared with a value.").arg(q(field.name)));
            return false;
        }
    }

    // Where the filter field lies in a record.
    int filterOffset = 0;
    // The filter field's offset is the sum of the widths before it: widths 20, 4, 4 with filter
    // field 2 give 24.
    for (int i = 0; i < filterField; ++i)
        filterOffset += (*d_->fields)[size_t(i)].length;

    const Layout &layout = d_->layout;
    const int recordSize = layout.recordSize;
    std::vector<unsigned char> buffer;
    int recordNo = 0;
    // recordNo counts records from 1 in chain order and appears in read and memo error messages.
    for (const DataBlock &block : layout.blocks) {
        // One read per block brings in all its records at once.
        buffer.resize(size_t(block.records) * size_t(recordSize));
        // The file may have changed since Open; a failed read stops the select with the number of
        // records read so far.
        if (!readAt(d_->db, block.recordsPos, buffer.data(), qint64(buffer.size()))) {
            error_ = s(QStringLiteral("The table file \"%1\" cannot be read after record %2; it changed or is "
                                      "damaged.")
                           .arg(q(dbPath_))
                           .arg(recordNo));
            return false;
        }
        for (int r = 0; r < block.records; ++r) {
            ++recordNo;
            const unsigned char *record = buffer.data() + size_t(r) * size_t(recordSize);
            if (filterField >= 0) {
                // Decode the filter field first; most rows are skipped.
                const ParadoxField &field = (*d_->fields)[size_t(filterField)];
                const ParadoxValue v = d_->decode(record + filterOffset, field, recordNo);
                // A NULL filter value never matches, not even an empty parameter.
                if (v.IsNull())
                    continue;
                bool match = false;
                switch (compare) {
                case Compare::Bytes:
                case Compare::Text:
                    // Exact byte comparison: case and trailing spaces count.
                    match = v.AsText() == parameter;
                    break;
                case Compare::Number:
                    match = v.AsFloat() == number;
                    break;
                case Compare::Boolean:
                    match = v.AsBoolean() == flag;
                    break;
                case Compare::None:
                    break;
                }
                if (!match)
                    continue;
            }
            // All fields are decoded only for rows that passed the filter.
            std::vector<ParadoxValue> values;
            values.reserve(d_->fields->size());
            int offset = 0;
            for (const ParadoxField &field : *d_->fields) {
                values.push_back(d_->decode(record + offset, field, recordNo));
                offset += field.length;
            }
            rows.emplace_back(d_->fields, std::move(values));
        }
    }
    return true;
}

ParadoxValue ParadoxTable::Impl::decode(const unsigned char *p, const ParadoxField &field, int recordNo)
{
    switch (field.type) {
    case ParadoxFieldType::Alpha: {
        // Text ends at the first NUL or at the field's full width; an empty text is NULL.
        const void *end = std::memchr(p, 0, size_t(field.length));
        const size_t n = end ? size_t(static_cast<const unsigned char *>(end) - p) : size_t(field.length);
        if (n == 0)
            return ParadoxValue::null();
        return ParadoxValue::text(std::string(reinterpret_cast<const char *>(p), n));
    }
    // In the numeric and date kinds, stored bytes that are all zero are NULL.
    case ParadoxFieldType::Short:
        return allZero(p, 2) ? ParadoxValue::null() : ParadoxValue::integer(decodeShort(p));
    case ParadoxFieldType::Long:
    case ParadoxFieldType::AutoInc:
        return allZero(p, 4) ? ParadoxValue::null() : ParadoxValue::integer(decodeLong(p));
    case ParadoxFieldType::Number:
    case ParadoxFieldType::Currency:
        return allZero(p, 8) ? ParadoxValue::null() : ParadoxValue::number(decodeDouble(p));
    case ParadoxFieldType::Logical:
        // 0 is NULL; otherwise the top bit is flipped: 0x80 gives false, 0x81 gives true.
        return p[0] == 0 ? ParadoxValue::null() : ParadoxValue::boolean((p[0] ^ 0x80) != 0);
    case ParadoxFieldType::Date:
        // The stored number counts days from 1.1.0001 (day 1).
        return allZero(p, 4) ? ParadoxValue::null()
                             : ParadoxValue::date(ParadoxTime::dateToDateTime(decodeLong(p)));
    case ParadoxFieldType::Time:
        return allZero(p, 4) ? ParadoxValue::null()
                             : ParadoxValue::time(ParadoxTime::timeToDateTime(decodeLong(p)));
    case ParadoxFieldType::Timestamp:
        return allZero(p, 8) ? ParadoxValue::null()
                             : ParadoxValue::timestamp(ParadoxTime::timestampToDateTime(decodeDouble(p)));
    // The whole width is kept, trailing zero bytes included; only all-zero bytes are NULL.
    case ParadoxFieldType::Bytes:
        return allZero(p, field.length)
                   ? ParadoxValue::null()
                   : ParadoxValue::bytes(std::string(reinterpret_cast<const char *>(p), size_t(field.length)));
    case ParadoxFieldType::Memo:
    case ParadoxFieldType::FormattedMemo:
    case ParadoxFieldType::Blob:
    case ParadoxFieldType::Ole:
        return readMemo(p, field, recordNo);
    case ParadoxFieldType::Graphic:
    // These two kinds are not decoded and always read as NULL.
    case ParadoxFieldType::Bcd:
        return ParadoxValue::null();
    }
    return ParadoxValue::null();
}

// Checks that a memo pointer leads to a whole, consistent piece of data in
// the memo file and gives where the data starts. The memo file is made of 4K
// blocks after a 4K header block. A block of type 2 holds one piece of data
// after a 9-byte head (type, block count, size, modification number). A block
// of type 3 holds up to 64 small pieces: a 12-byte head, 64 slots of 5 bytes
// (start / 16, length in 16-byte chunks, modification number, bytes used in
// the last chunk), then the data. The low byte of the pointer is the slot,
// 0xFF for a type-2 block.
std::string ParadoxTable::Impl::checkMemoPointer(uint32_t pointer, uint32_t size, qint64 &dataPos)
{
    // The low byte is the slot, the rest the block's offset: pointer 0x00003005 gives offset
    // 0x3000 (12288) and slot 5.
    const qint64 offset = qint64(pointer & 0xFFFFFF00u);
    const int slot = int(pointer & 0xFFu);
    if (offset < kMemoBlockSize)
        return "it points into the memo file's header";
    // A block must hold at least the 9-byte head of a type-2 block.
    if (offset + 9 > mbSize)
        return "it points past the end of the memo file";
    unsigned char head[12] = {};
    // Near the end of the file fewer than 12 bytes may be read; the rest of head stays zero.
    const qint64 headLength = std::min<qint64>(12, mbSize - offset);
    if (!readAt(mb, offset, head, headLength))
        return "its block cannot be read";
    if (head[0] == 2) { // one piece of data in one or more whole blocks
        if (slot != 0xFF)
            return "it names a slot in a block that has none";
        if (headLength < 9)
            return "its block is cut short";
        // The size recorded in the block, bytes 3 to 6, must equal the one in the record.
        if (le32(&head[3]) != size)
            return "the sizes in the table and in the memo file disagree";
        // The block count in bytes 1 and 2: 5000 bytes need 9 + 5000 <= 2 * 4096, so at least 2
        // blocks.
        const qint64 blocks = le16(&head[1]);
        if (9 + qint64(size) > blocks * kMemoBlockSize)
            return "the data is larger than its blocks";
        if (offset + 9 + qint64(size) > mbSize)
            return "the data runs past the end of the memo file";
        dataPos = offset + 9;
        return {};
    }
    if (head[0] == 3) { // up to 64 small pieces in one block
        if (slot >= 64)
            return "it names slot " + std::to_string(slot) + " of 64";
        unsigned char entry[5];
        // Slot n's entry lies at 12 + n * 5 bytes into the block.
        const qint64 entryPos = offset + 12 + qint64(slot) * 5;
        if (entryPos + 5 > mbSize || !readAt(mb, entryPos, entry, 5))
            return "its slot lies past the end of the memo file";
        // Slot start in 16-byte units: 21 means byte 336 of the block.
        const int start = entry[0] * 16;
        const int chunks = entry[1];
        const int lastChunk = entry[4];
        if (chunks == 0 || lastChunk < 1 || lastChunk > 16)
            return "its slot is empty";
        // The size is whole chunks plus the used part of the last: 3 chunks with 5 bytes in the
        // last give 2 * 16 + 5 = 37.
        if (uint32_t((chunks - 1) * 16 + lastChunk) != size)
            return "the sizes in the table and in the memo file disagree";
        // The data must begin after the slot table (byte 332) and end within its 4K block.
        if (start < kSlotTableEnd || start + int64_t(size) > kMemoBlockSize)
            return "the slot points outside its block";
        if (offset + start + qint64(size) > mbSize)
            return "the data runs past the end of the memo file";
        dataPos = offset + start;
        return {};
    }
    // Any other type byte, header and free blocks included, is refused with the type in the
    // message.
    return "it points to a block of type " + std::to_string(head[0]);
}

ParadoxValue ParadoxTable::Impl::readMemo(const unsigned char *p, const ParadoxField &field, int recordNo)
{
    // The last 10 bytes of the field hold the pointer and then the size: a width of 60 leaves 50
    // bytes of leader, pointer at 50 to 53, size at 54 to 57.
    const int leader = field.length - 10;
    const uint32_t pointer = le32(p + leader);
    const uint32_t size = le32(p + leader + 4);
    // A size of 0 is NULL, whatever the pointer holds.
    if (size == 0)
        return ParadoxValue::null();
    // Memo and formatted memo become Text, Blob and Ole become Bytes; Graphic never reaches here.
    const bool text = field.type == ParadoxFieldType::Memo || field.type == ParadoxFieldType::FormattedMemo;
    auto make = [text](std::string bytes) {
        return text ? ParadoxValue::text(std::move(bytes)) : ParadoxValue::bytes(std::move(bytes));
    };
    // Short data is kept whole in the record.
    if (size <= uint32_t(leader))
        return make(std::string(reinterpret_cast<const char *>(p), size));

    // Damage gives an Error value for this field only; the select goes on, and the caller sees the
    // message through ErrorText or AsBlob.
    auto damaged = [&](const std::string &why) {
        return ParadoxValue::error(s(QStringLiteral("The memo file \"%1\" is damaged: the field \"%2\" of record "
                                                    "%3 cannot be read (%4).")
                                         .arg(mb.fileName(), q(field.name))
                                         .arg(recordNo)
                                         .arg(q(why))));
    };
    if (!mb.isOpen())
        return damaged("no memo file is open");
    // A size larger than the whole memo file is refused before any buffer is allocated for it.
    if (qint64(size) > mbSize)
        return damaged("the table claims " + std::to_string(size) + " bytes");
    qint64 dataPos = 0;
    const std::string problem = checkMemoPointer(pointer, size, dataPos);
    if (!problem.empty())
        return damaged(problem);
    // The buffer is allocated only after the pointer passed every check, so size is bounded by the
    // memo file's size.
    std::string bytes(size_t(size), '\0');
    if (!readAt(mb, dataPos, bytes.data(), qint64(size)))
        return damaged("the data cannot be read");
    return make(std::move(bytes));
}
