// Reading groups and persons from the old Paradox tables.

#include "Kaddatactrls.h"

#include <limits>

using KadStore::Statement;

namespace {

// The whole part of a value read from an old table, toward zero; clamped to
// the 32-bit range, NaN as 0, so a damaged field cannot make it undefined.
int32_t wholePart(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

bool CGroupKadDataCtrl::ImportGroups(const std::string &tableName, std::list<CKadGroup> &groups,
                                     CaKadLegacyQuery &query)
{
    query.Close();
    if (!query.SelectAll(tableName))
        return false;
    std::list<CKadGroup> read;
    for (std::size_t r = 0; r < query.RowCount(); ++r) {
        CKadGroup &g = read.emplace_back();
        g.SetLegacyId(query.AsText(r, "ID"));
        g.SetName(query.AsText(r, "Name"));
        g.SetContactFirstName(query.AsText(r, "ContactFirstName"));
        g.SetContactLastName(query.AsText(r, "ContactLastName"));
        g.SetContactPhone(query.AsText(r, "ContactPhone"));
        g.SetAdditionalInfo(query.AsText(r, "AdditionalInfo"));
        g.SetContactEmail(query.AsText(r, "ContactEmail"));
        g.SetCreated(query.AsDateTime(r, "Created"));
    }
    query.Close();
    groups.splice(groups.end(), read);
    return true;
}

bool CPersonKadDataCtrl::ImportPersons(const std::string &tableName, CKadGroup &group, CaKadLegacyQuery &query)
{
    query.Close();
    if (!query.SelectWhere(tableName, "GroupID", group.GetLegacyId()))
        return false;
    for (std::size_t r = 0; r < query.RowCount(); ++r) {
        CKadPerson p(&group);
        p.SetLegacyId(query.AsText(r, "ID"));
        p.SetFirstName(query.AsText(r, "FirstName"));
        p.SetLastName(query.AsText(r, "LastName"));
        p.SetStreetAddress(query.AsText(r, "StreetAddress"));
        p.SetPostCode(query.AsText(r, "PostCode"));
        p.SetTown(query.AsText(r, "Town"));
        p.SetCountry(query.AsText(r, "Country"));
        p.SetPhone(query.AsText(r, "Phone"));
        p.SetEmail(query.AsText(r, "Email"));
        p.SetSex(query.AsText(r, "Sex"));
        p.SetAdditionalInfo(query.AsText(r, "AdditionalInfo"));
        p.SetDateOfBirth(query.AsDateTime(r, "DateOfBirth"));
        p.SetCreated(query.AsDateTime(r, "Created"));
        // The old table keeps the weight as a floating value; the whole part
        // is taken, as the old program's integer view of it did.
        p.SetWeight(wholePart(query.AsFloat(r, "Weight")));
        p.SetHeight(query.AsInteger(r, "Height"));
        group.AddPerson(p);
    }
    query.Close();
    return true;
}
