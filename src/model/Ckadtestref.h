#pragma once

#include "KadDateTime.h"

#include <cstdint>
#include <string>

// A row of TestReferences: a table that holds tests, and the program that
// registered it.
class CKadTestref {
public:
    CKadTestref() = default;

    int32_t GetID() const { return ID; }
    void SetID(int32_t id) { ID = id; }

    const std::string &GetSoftware() const { return Software; }
    void SetSoftware(const std::string &s) { Software = s; }
    void SetSoftware(const char *s) { Software = s ? s : ""; }

    const std::string &GetTableName() const { return TableName; }
    void SetTableName(const std::string &s) { TableName = s; }
    void SetTableName(const char *s) { TableName = s ? s : ""; }

    // 0 until stored; a row stored with 0 gets the current date-time.
    TDateTime GetCreated() const { return Created; }
    void SetCreated(TDateTime t) { Created = t; }

private:
    int32_t ID = 0;
    std::string Software;
    std::string TableName;
    TDateTime Created = 0.0;
};
