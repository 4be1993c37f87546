#pragma once
// A stored record as the user was shown it: its ID and its Created together.
// IDs are MAX(ID)+1, so the other program may remove a record and store
// another under the same ID; only ID and Created together name the record
// the user saw. A change is proven by both inside its write's transaction.

#include "KadDateTime.h"

#include <type_traits>

struct KadRecordKey {
    int ID = -1;
    TDateTime Created = 0.0;

    bool valid() const { return ID >= 0; }
    bool operator==(const KadRecordKey &) const = default;

    // The key of a group, person or test record, or of a pointer to one
    // (anything with GetID and GetCreated); the empty key for null.
    template <class Record>
    static KadRecordKey Of(const Record &record)
    {
        if constexpr (std::is_pointer_v<Record>)
            return record ? KadRecordKey{record->GetID(), record->GetCreated()} : KadRecordKey{};
        else
            return KadRecordKey{record.GetID(), record.GetCreated()};
    }
    // Whether the record is the one this key names (same ID and Created).
    template <class Record>
    bool Names(const Record *record) const
    {
        return record && record->GetID() == ID && record->GetCreated() == Created;
    }
};
