/*
 * Constructs a person tied to its group, stamped with the current time.
 */
#include "Ckadperson.h"

CKadPerson::CKadPerson(CKadGroup *group)
    : Group(group), Created(KadDateTime::Now())
{
}
