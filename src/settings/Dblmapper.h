#pragma once

#include <string>
#include <vector>

// The country list of the person editor and the settings dialog: for every
// country the name stored in the database and settings, and the name shown.
// One process-wide instance, filled on first use.
class DBLMapper {
public:
    static const DBLMapper &Instance();

    int Count() const { return int(Stored.size()); }

    // The shown name of the first entry whose stored name equals name exactly
    // (case-sensitive); "" when there is none.
    std::string StoredToShown(const std::string &name) const;
    // The stored name of the first entry whose shown name equals name; ""
    // when there is none.
    std::string ShownToStored(const std::string &name) const;

    // In list order.
    const std::vector<std::string> &ShownNames() const { return Shown; }
    const std::vector<std::string> &StoredNames() const { return Stored; }

    DBLMapper(const DBLMapper &) = delete;
    DBLMapper &operator=(const DBLMapper &) = delete;

private:
    DBLMapper();

    std::vector<std::string> Stored;
    std::vector<std::string> Shown;
};
