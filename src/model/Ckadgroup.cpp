/*
 * Implements group copying and the member list's add, remove and cursor walk. A copy or an
 * assignment never takes over the other group's cursor, because an iterator into another list
 * cannot walk this one; each ends with the cursor at this list's end.
 */
#include "Ckadgroup.h"

CKadGroup::CKadGroup(const CKadGroup &other)
    : ID(other.ID),
      Name(other.Name),
      ContactLastName(other.ContactLastName),
      ContactFirstName(other.ContactFirstName),
      ContactPhone(other.ContactPhone),
      ContactEmail(other.ContactEmail),
      AdditionalInfo(other.AdditionalInfo),
      Created(other.Created),
      LegacyId(other.LegacyId),
      Members(other.Members),
      Cursor(Members.end())
{
}

CKadGroup &CKadGroup::operator=(const CKadGroup &other)
{
    if (this == &other)
        return *this;
    ID = other.ID;
    Name = other.Name;
    ContactLastName = other.ContactLastName;
    ContactFirstName = other.ContactFirstName;
    ContactPhone = other.ContactPhone;
    ContactEmail = other.ContactEmail;
    AdditionalInfo = other.AdditionalInfo;
    Created = other.Created;
    LegacyId = other.LegacyId;
    Members = other.Members;
    // The cursor must be reset after Members is replaced, because the old iterator pointed at
    // nodes of the replaced list.
    Cursor = Members.end();
    return *this;
}

CKadPerson *CKadGroup::AddPerson(const CKadPerson &p)
{
    Members.push_back(p);
    return &Members.back();
}

void CKadGroup::RemovePerson(const CKadPerson &p)
{
    // p may be one of our own members; take the key before erasing anything.
    const int32_t id = p.GetID();
    for (auto it = Members.begin(); it != Members.end();) {
        if (it->GetID() == id) {
            // If the walk stands on the member being erased, the cursor moves on first, so a walk
            // in progress continues with the next member instead of holding an erased node.
            if (Cursor == it)
                ++Cursor;
            it = Members.erase(it);
        } else {
            ++it;
        }
    }
}

CKadPerson *CKadGroup::FirstPerson()
{
    Cursor = Members.begin();
    return NextPerson();
}

CKadPerson *CKadGroup::NextPerson()
{
    // Once the cursor reaches the end it stays there, which is why every later call returns null
    // until FirstPerson resets it.
    if (Cursor == Members.end())
        return nullptr;
    CKadPerson *p = &*Cursor;
    ++Cursor;
    return p;
}
