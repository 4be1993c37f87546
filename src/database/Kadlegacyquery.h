#pragma once

#include "KadDateTime.h"

#include <cstddef>
#include <string>

// The query the import reads the predecessor's tables through. The table
// controllers only read records from it; which library parses the table
// files is the business of the migration layer, which provides the
// implementation (the database layer stays free of it).
//
// A query selects the rows of one table, given by its path without
// extension (directory with trailing separator + table name), optionally
// only those whose field equals a string parameter, and then hands out the
// fields of the selected rows by name (names compare without regard to case).
// A NULL field reads as "" / 0 / 0.0 / false.
class CaKadLegacyQuery {
public:
    virtual ~CaKadLegacyQuery() = default;

    // Selects every row of the table. False, with LastError(), when the table
    // is missing or cannot be read; nothing is selected then.
    virtual bool SelectAll(const std::string &table) = 0;
    // Selects the rows whose field equals parameter. False, with
    // LastError(), when the table cannot be read or has no such field.
    virtual bool SelectWhere(const std::string &table, const std::string &field, const std::string &parameter) = 0;
    // Drops the selection.
    virtual void Close() = 0;
    // Whether the table's file is there at all (readable or not): a missing
    // test table is left out without a word, a damaged one is reported.
    virtual bool TableExists(const std::string &table) const = 0;

    virtual std::size_t RowCount() const = 0;
    virtual std::string AsText(std::size_t row, const char *field) const = 0;
    virtual int AsInteger(std::size_t row, const char *field) const = 0;
    virtual double AsFloat(std::size_t row, const char *field) const = 0;
    virtual bool AsBoolean(std::size_t row, const char *field) const = 0;
    virtual TDateTime AsDateTime(std::size_t row, const char *field) const = 0;
    // The bytes of a BLOB or memo field; false when they cannot be read (a
    // damaged memo file), with out empty and LastError saying why.
    virtual bool AsBlob(std::size_t row, const char *field, std::string &out) const = 0;

    virtual const std::string &LastError() const = 0;
};
