/*
 * Builds a person's shown name from the stored last and first names, each decoded with
 * KadText::toDisplay and joined by one space.
 */
#include "KadPersonName.h"

#include "Ckadperson.h"
#include "KadText.h"

QString PersonName(const CKadPerson &person)
{
    return KadText::toDisplay(person.GetLastName()) + QLatin1Char(' ') + KadText::toDisplay(person.GetFirstName());
}

QString PersonFirstLast(const CKadPerson &person)
{
    return KadText::toDisplay(person.GetFirstName()) + QLatin1Char(' ') + KadText::toDisplay(person.GetLastName());
}
