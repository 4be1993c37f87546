#pragma once

#include "Ckadperson.h"
#include "KadDateTime.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

// A named set of test persons with a contact person. A plain value record;
// copying a group copies every member. Members live in a std::list so that
// the address of a member stays valid while other members are added or
// removed: the data manager hands out CKadPerson* into this list.
class CKadGroup {
public:
    CKadGroup() = default;
    // Copies every field and every member (each member keeps the Group
    // pointer it had). The member cursor is not taken over: a walk over the
    // copy starts with FirstPerson.
    CKadGroup(const CKadGroup &other);
    CKadGroup &operator=(const CKadGroup &other);

    int32_t GetID() const { return ID; }
    void SetID(int32_t id) { ID = id; }

    const std::string &GetName() const { return Name; }
    void SetName(std::string s) { Name = std::move(s); }
    void SetName(const char *s) { Name = s ? s : ""; }

    const std::string &GetContactLastName() const { return ContactLastName; }
    void SetContactLastName(std::string s) { ContactLastName = std::move(s); }
    void SetContactLastName(const char *s) { ContactLastName = s ? s : ""; }

    const std::string &GetContactFirstName() const { return ContactFirstName; }
    void SetContactFirstName(std::string s) { ContactFirstName = std::move(s); }
    void SetContactFirstName(const char *s) { ContactFirstName = s ? s : ""; }

    const std::string &GetContactPhone() const { return ContactPhone; }
    void SetContactPhone(std::string s) { ContactPhone = std::move(s); }
    void SetContactPhone(const char *s) { ContactPhone = s ? s : ""; }

    const std::string &GetContactEmail() const { return ContactEmail; }
    void SetContactEmail(std::string s) { ContactEmail = std::move(s); }
    void SetContactEmail(const char *s) { ContactEmail = s ? s : ""; }

    const std::string &GetAdditionalInfo() const { return AdditionalInfo; }
    void SetAdditionalInfo(std::string s) { AdditionalInfo = std::move(s); }
    void SetAdditionalInfo(const char *s) { AdditionalInfo = s ? s : ""; }

    TDateTime GetCreated() const { return Created; }
    void SetCreated(TDateTime t) { Created = t; }

    // Key of the group in the old Paradox database; only the import sets it
    // and it is never stored.
    const std::string &GetLegacyId() const { return LegacyId; }
    void SetLegacyId(std::string s) { LegacyId = std::move(s); }
    void SetLegacyId(const char *s) { LegacyId = s ? s : ""; }

    // Appends a copy of p and returns the address of the stored copy. The
    // address stays valid until that member is removed or the group is
    // destroyed or assigned to.
    CKadPerson *AddPerson(const CKadPerson &p);
    // Removes every member whose ID equals p's ID.
    void RemovePerson(const CKadPerson &p);

    // Member cursor. FirstPerson resets it and returns the first member (null
    // when there is none); NextPerson returns the next one, null after the
    // last (and keeps returning null). The cursor belongs to this record, so
    // a nested walk over the same group restarts the outer one.
    CKadPerson *FirstPerson();
    CKadPerson *NextPerson();

    std::size_t GetPersonCount() const { return Members.size(); }

    // Direct access for range-for loops (does not move the cursor).
    std::list<CKadPerson> &GetMembers() { return Members; }
    const std::list<CKadPerson> &GetMembers() const { return Members; }

private:
    int32_t ID = 0;
    std::string Name;
    std::string ContactLastName;
    std::string ContactFirstName;
    std::string ContactPhone;
    std::string ContactEmail;
    std::string AdditionalInfo;
    TDateTime Created = 0.0;
    std::string LegacyId;
    std::list<CKadPerson> Members;
    // The member NextPerson returns next; Members.end() when the walk is
    // over or has not started.
    std::list<CKadPerson>::iterator Cursor = Members.end();
};
