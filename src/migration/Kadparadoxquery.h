#pragma once

#include "Kadlegacyquery.h"
#include "ParadoxTable.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The import's query over the Paradox table files of the old database.
//
// The import asks for the persons of every group and the tests of every
// person, one filtered selection each. Reading a table file once per
// question would make that quadratic, so each table is read once per query
// object, and a filter on a field builds an index of the field's values on
// first use. A field value matches the parameter when its text equals the
// parameter (the old keys are whole numbers handed on as their text). NULL
// fields never match.
//
// Text fields are handed out as this program stores text (KadText::
// fromDisplay), decoded from the code page the table's header names, or
// from the fallback code page when the header names none (older tables).
class CKadParadoxQuery : public CaKadLegacyQuery {
public:
    CKadParadoxQuery() = default;

    // Whether the Paradox reader can be used at all; why receives the reason
    // when it cannot.
    static bool ReaderUsable(std::string *why = nullptr);

    bool SelectAll(const std::string &table) override;
    bool SelectWhere(const std::string &table, const std::string &field, const std::string &parameter) override;
    void Close() override;
    bool TableExists(const std::string &table) const override;

    std::size_t RowCount() const override { return Selected.size(); }
    std::string AsText(std::size_t row, const char *field) const override;
    int AsInteger(std::size_t row, const char *field) const override;
    double AsFloat(std::size_t row, const char *field) const override;
    bool AsBoolean(std::size_t row, const char *field) const override;
    TDateTime AsDateTime(std::size_t row, const char *field) const override;
    bool AsBlob(std::size_t row, const char *field, std::string &out) const override;

    const std::string &LastError() const override { return Error; }

    // Forgets the tables read so far (the next selection reads the files
    // again).
    void Reset();

    // The code page of tables whose header names none; 1252 unless set.
    void SetFallbackCodePage(int codePage) { FallbackCodePage = codePage; }
    // The code page the header of a table names, when this program can
    // decode it; 0 when it names none (or one unknown here) or the table
    // cannot be read.
    int HeaderCodePage(const std::string &table);
    // The raw bytes of the texts (alpha and memo fields) that hold bytes
    // outside ASCII, in row order, at most max, when the table's header names
    // no code page this program can decode (what the fallback code page
    // decides); empty otherwise and when the table cannot be read. With
    // fields: one entry per such row, those fields joined by a blank;
    // without: every such text on its own.
    std::vector<std::string> UndeclaredTexts(const std::string &table, const std::vector<std::string> &fields,
                                             std::size_t max);

private:
    struct Table {
        bool Ok = false;
        std::string Error;
        int CodePage = 0; // as the header gives it; 0 when it says none
        std::vector<ParadoxField> Fields;
        std::vector<ParadoxRow> Rows;
        // Lower-case field name -> field text -> rows, built on demand.
        std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::size_t>>> Index;
    };

    Table &Load(const std::string &path);
    const ParadoxValue &Value(std::size_t row, const char *field) const;

    std::map<std::string, std::unique_ptr<Table>> Tables;
    int Decoding(const Table &t) const;

    std::vector<const ParadoxRow *> Selected;
    int SelectedCodePage = 1252;
    int FallbackCodePage = 1252;
    mutable std::string Error; // AsBlob, a const read, reports there too
};
