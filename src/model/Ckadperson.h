#pragma once

#include "KadDateTime.h"

#include <cstdint>
#include <string>
#include <utility>

class CKadGroup;

// A test person: the body data the test calculations need plus contact data.
// A plain value record; the data manager holds the authoritative copies and
// their addresses serve as keys elsewhere. Text fields hold 8-bit bytes
// exactly as read from the database.
class CKadPerson {
public:
    // Height 175 cm, weight 70000 g, Created = now, everything else empty/0.
    explicit CKadPerson(CKadGroup *group = nullptr);
    CKadPerson(const CKadPerson &) = default;
    CKadPerson &operator=(const CKadPerson &) = default;

    // The group this person belongs to (not owned); its ID is written as
    // GroupID when the person is stored.
    CKadGroup *GetGroup() const { return Group; }
    void SetGroup(CKadGroup *group) { Group = group; }

    int32_t GetID() const { return ID; }
    void SetID(int32_t id) { ID = id; }

    const std::string &GetLastName() const { return LastName; }
    void SetLastName(std::string s) { LastName = std::move(s); }
    void SetLastName(const char *s) { LastName = s ? s : ""; }

    const std::string &GetFirstName() const { return FirstName; }
    void SetFirstName(std::string s) { FirstName = std::move(s); }
    void SetFirstName(const char *s) { FirstName = s ? s : ""; }

    const std::string &GetStreetAddress() const { return StreetAddress; }
    void SetStreetAddress(std::string s) { StreetAddress = std::move(s); }
    void SetStreetAddress(const char *s) { StreetAddress = s ? s : ""; }

    const std::string &GetPostCode() const { return PostCode; }
    void SetPostCode(std::string s) { PostCode = std::move(s); }
    void SetPostCode(const char *s) { PostCode = s ? s : ""; }

    const std::string &GetTown() const { return Town; }
    void SetTown(std::string s) { Town = std::move(s); }
    void SetTown(const char *s) { Town = s ? s : ""; }

    const std::string &GetCountry() const { return Country; }
    void SetCountry(std::string s) { Country = std::move(s); }
    void SetCountry(const char *s) { Country = s ? s : ""; }

    const std::string &GetPhone() const { return Phone; }
    void SetPhone(std::string s) { Phone = std::move(s); }
    void SetPhone(const char *s) { Phone = s ? s : ""; }

    const std::string &GetEmail() const { return Email; }
    void SetEmail(std::string s) { Email = std::move(s); }
    void SetEmail(const char *s) { Email = s ? s : ""; }

    // "M" is a man; the calculations treat every other value as a woman.
    const std::string &GetSex() const { return Sex; }
    void SetSex(std::string s) { Sex = std::move(s); }
    void SetSex(const char *s) { Sex = s ? s : ""; }
    bool IsMale() const { return Sex == "M"; }

    TDateTime GetDateOfBirth() const { return DateOfBirth; }
    void SetDateOfBirth(TDateTime d) { DateOfBirth = d; }

    // Centimetres.
    int32_t GetHeight() const { return Height; }
    void SetHeight(int32_t cm) { Height = cm; }

    // Grams. Whole kilograms are Weight / 1000 (integer division).
    int32_t GetWeight() const { return Weight; }
    void SetWeight(int32_t grams) { Weight = grams; }

    const std::string &GetAdditionalInfo() const { return AdditionalInfo; }
    void SetAdditionalInfo(std::string s) { AdditionalInfo = std::move(s); }
    void SetAdditionalInfo(const char *s) { AdditionalInfo = s ? s : ""; }

    TDateTime GetCreated() const { return Created; }
    void SetCreated(TDateTime t) { Created = t; }

    // Key of the person in the old Paradox database; only the import sets it
    // and it is never stored.
    const std::string &GetLegacyId() const { return LegacyId; }
    void SetLegacyId(std::string s) { LegacyId = std::move(s); }
    void SetLegacyId(const char *s) { LegacyId = s ? s : ""; }

private:
    CKadGroup *Group = nullptr;
    int32_t ID = 0;
    std::string LastName;
    std::string FirstName;
    std::string StreetAddress;
    std::string PostCode;
    std::string Town;
    std::string Country;
    std::string Phone;
    std::string Email;
    std::string Sex;
    TDateTime DateOfBirth = 0.0;
    int32_t Height = 175;
    int32_t Weight = 70000;
    std::string AdditionalInfo;
    TDateTime Created = 0.0;
    std::string LegacyId;
};
