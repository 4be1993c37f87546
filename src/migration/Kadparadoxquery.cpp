/*
 * Serves the import's legacy queries from Paradox tables held in memory. Load reads each table
 * path once per query object into Tables and checks every value of every row; SelectAll and
 * SelectWhere then point Selected at the cached rows and fix the code page for that selection. The
 * As readers look up a field of a selected row, and AsText decodes text with that code page. Close
 * drops only the selection and the error, while Reset also drops the cache.
 */
#include "Kadparadoxquery.h"

#include "KadText.h"

#include <algorithm>
#include <cctype>

namespace {

// Lowers byte by byte through unsigned char, so bytes above 0x7F never reach tolower as negative
// values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const ParadoxValue &nullValue()
{
    // One shared default value, returned by reference for rows out of range and for a null field
    // name.
    static const ParadoxValue none;
    return none;
}

} // namespace

bool CKadParadoxQuery::ReaderUsable(std::string *why) { return ParadoxTable::IsUsable(why); }

CKadParadoxQuery::Table &CKadParadoxQuery::Load(const std::string &path)
{
    // operator[] creates an empty slot on first use; a filled slot returns its cached table, even
    // a failed one, so a table that failed keeps failing until Reset.
    auto &slot = Tables[path];
    if (slot)
        return *slot;
    slot = std::make_unique<Table>();
    Table &t = *slot;
    ParadoxTable file;
    if (!file.Open(path)) {
        // Ok stays false, so every selection on this table reports this error.
        t.Error = file.LastError();
        return t;
    }
    // A table whose rows cannot all be read counts as unreadable: importing
    // part of it would look like a complete import. So does one with a memo
    // or BLOB field whose data the memo file cannot give (it would be
    // imported as empty: a test without its minute records, a person
    // without the additional info).
    if (!file.SelectAll(t.Rows)) {
        t.Error = file.LastError();
        t.Rows.clear();
        return t;
    }
    for (const ParadoxRow &row : t.Rows) {
        for (int f = 0; f < row.FieldCount(); ++f) {
            if (!row.Value(f).ErrorText().empty()) {
                t.Error = row.Value(f).ErrorText();
                t.Rows.clear();
                return t;
            }
        }
    }
    // Fields and the code page are kept only for a table that has been read in full.
    t.Fields = file.Fields();
    t.CodePage = file.CodePage();
    t.Ok = true;
    return t;
}

// A code page the header names but this program cannot decode counts as
// none named.
int CKadParadoxQuery::Decoding(const Table &t) const
{
    return t.CodePage != 0 && KadText::isKnownCodePage(t.CodePage) ? t.CodePage : FallbackCodePage;
}

int CKadParadoxQuery::HeaderCodePage(const std::string &table)
{
    const Table &t = Load(table);
    // The same test as Decoding, but 0 in place of the fallback, and also 0 for a table that
    // cannot be read.
    return t.Ok && t.CodePage != 0 && KadText::isKnownCodePage(t.CodePage) ? t.CodePage : 0;
}

namespace {

bool isAscii(const std::string &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<std::string> CKadParadoxQuery::UndeclaredTexts(const std::string &table,
                                                           const std::vector<std::string> &fields, std::size_t max)
{
    std::vector<std::string> found;
    const Table &t = Load(table);
    // A table whose header names a code page this program can decode does not depend on the
    // fallback, so it yields nothing.
    if (!t.Ok || (t.CodePage != 0 && KadText::isKnownCodePage(t.CodePage)))
        return found;
    const auto text = [](const ParadoxValue &v) {
        // Values that are not text count as empty, which is ASCII, so they are never listed.
        return v.kind() == ParadoxValue::Kind::Text ? v.AsText() : std::string();
    };
    for (const ParadoxRow &row : t.Rows) {
        // The limit is checked before each row and before each field, so the result never holds
        // more than max entries; a max of 0 gives none.
        if (found.size() >= max)
            break;
        if (fields.empty()) {
            for (int f = 0; f < row.FieldCount() && found.size() < max; ++f) {
                const std::string bytes = text(row.Value(f));
                if (!isAscii(bytes))
                    found.push_back(bytes);
            }
            continue;
        }
        // The blank goes in only after a non-empty part: fields holding "Smith" and "Ann" give
        // "Smith Ann", while an empty first field and "Ann" give "Ann".
        std::string joined;
        for (const std::string &field : fields) {
            if (!joined.empty())
                joined += ' ';
            joined += text(row.Value(field));
        }
        if (!isAscii(joined))
            found.push_back(joined);
    }
    return found;
}

bool CKadParadoxQuery::SelectAll(const std::string &table)
{
    // Closed first so that a failing selection keeps no rows from the previous one.
    Close();
    Table &t = Load(table);
    if (!t.Ok) {
        Error = t.Error.empty() ? "Cannot read " + table : t.Error;
        return false;
    }
    SelectedCodePage = Decoding(t);
    // These pointers point into the cached rows and stay valid until Reset, which clears both the
    // selection and the cache.
    Selected.reserve(t.Rows.size());
    for (const ParadoxRow &r : t.Rows)
        Selected.push_back(&r);
    return true;
}

bool CKadParadoxQuery::SelectWhere(const std::string &table, const std::string &field, const std::string &parameter)
{
    Close();
    Table &t = Load(table);
    if (!t.Ok) {
        Error = t.Error.empty() ? "Cannot read " + table : t.Error;
        return false;
    }
    // Field names match regardless of case; the index is keyed by the lower-case name.
    const std::string name = lower(field);
    auto idx = t.Index.find(name);
    if (idx == t.Index.end()) {
        int col = -1;
        // When several names differ only in case, the last matching column wins.
        for (std::size_t i = 0; i < t.Fields.size(); ++i)
            if (lower(t.Fields[i].name) == name)
                col = static_cast<int>(i);
        if (col < 0) {
            Error = "The table " + table + " has no field " + field + ".";
            return false;
        }
        auto &byValue = t.Index[name];
        for (std::size_t r = 0; r < t.Rows.size(); ++r) {
            const ParadoxValue &v = t.Rows[r].Value(col);
            if (!v.IsNull())
                byValue[v.AsText()].push_back(r);
        }
        idx = t.Index.find(name);
    }
    SelectedCodePage = Decoding(t);
    // A parameter with no matching value leaves the selection empty and still returns true.
    const auto hit = idx->second.find(parameter);
    if (hit != idx->second.end()) {
        Selected.reserve(hit->second.size());
        for (std::size_t r : hit->second)
            Selected.push_back(&t.Rows[r]);
    }
    return true;
}

void CKadParadoxQuery::Close()
{
    Selected.clear();
    Error.clear();
}

bool CKadParadoxQuery::TableExists(const std::string &table) const { return ParadoxTable::Exists(table); }

void CKadParadoxQuery::Reset()
{
    Close();
    Tables.clear();
}

const ParadoxValue &CKadParadoxQuery::Value(std::size_t row, const char *field) const
{
    // Rows out of range and a null field name read as the shared default value.
    if (row >= Selected.size() || !field)
        return nullValue();
    return Selected[row]->Value(std::string(field));
}

std::string CKadParadoxQuery::AsText(std::size_t row, const char *field) const
{
    const ParadoxValue &v = Value(row, field);
    // Values that are not text give their own text form, without decoding.
    if (v.kind() != ParadoxValue::Kind::Text)
        return v.AsText();
    return KadText::fromDisplay(KadText::fromCodePage(v.AsText(), SelectedCodePage));
}
int CKadParadoxQuery::AsInteger(std::size_t row, const char *field) const { return Value(row, field).AsInteger(); }
double CKadParadoxQuery::AsFloat(std::size_t row, const char *field) const { return Value(row, field).AsFloat(); }
bool CKadParadoxQuery::AsBoolean(std::size_t row, const char *field) const { return Value(row, field).AsBoolean(); }
TDateTime CKadParadoxQuery::AsDateTime(std::size_t row, const char *field) const
{
    return Value(row, field).AsDateTime();
}

// An unreadable memo or BLOB gives false and no bytes.
bool CKadParadoxQuery::AsBlob(std::size_t row, const char *field, std::string &out) const
{
    // The reason goes into the mutable Error, which LastError then reports.
    return Value(row, field).AsBlob(out, &Error);
}
