/*
 * Holds the country list as two parallel vectors, stored names and shown names, filled from one
 * table so that entry i of each vector describes the same country. The single instance is built on
 * the first call to Instance, and only the constructor modifies it, since every other member is
 * const. A lookup scans one vector in list order and returns the entry at the same index of the
 * other, so the first match wins and an unlisted name gives an empty string.
 */
#include "Dblmapper.h"

#include <cstddef>

namespace {

// The countries in list order. The shown names equal the stored ones; they
// are kept as a second list so that a translation can change what is shown
// without touching what is stored.
const char *const countryNames[] = {
    "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla", "Antarctica",
    "Antigua And Barbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas",
    "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan",
    "Bolivia", "Bosnia And Herzegowina", "Botswana", "Bouvet Island", "Brazil",
    "BritishIndian Ocean Territory", "Brunei Darussalam", "Bulgaria", "Burkina Faso", "Burundi", "Cambodia",
    "Cameroon", "Canada", "Cape Verde", "Cayman Islands", "Central African Republic", "Chad", "Chile",
    "China", "Christmas Island", "Cocos (Keeling) Islands", "Colombia", "Comoros", "Congo", "Cook Islands",
    "Costa Rica", "Cote D'Ivoire", "Croatia", "Cuba", "Cyprus", "Czech Republic", "Denmark", "Djibouti",
    "Dominica", "Dominican Republic", "East Timor", "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea",
    "Eritrea", "Estonia", "Ethiopia", "Falkland Islands", "Faroe Islands", "Fiji", "Finland", "France",
    "France Metropolitan", "French Guiana", "French Polynesia", "French Southern Territories", "Gabon",
    "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe",
    "Guam", "Guatemala", "Guinea", "Guinea-Bissau", "Guyana", "Haiti", "Heard And Mc Donald Islands",
    "Honduras", "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel",
    "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "Korea (North)",
    "Korea (South)", "Kuwait", "Kyrgyzstan", "Lao People's Republic", "Latvia", "Lebanon", "Lesotho",
    "Liberia", "Libyan Arab Jamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau", "Macedonia",
    "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "Marshall Islands", "Martinique",
    "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia",
    "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "Netherlands Antilles", "New Caledonia", "New Zealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman", "Pakistan", "Palau", "Panama",
    "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal", "Puerto Rico",
    "Qatar", "Reunion", "Romania", "Russian Federation", "Rwanda", "Saint Kitts And Nevis", "Saint Lucia",
    "Saint Vincent And The Grenadines", "Samoa", "San Marino", "Sao Tome And Principe", "Saudi Arabia",
    "Senegal", "Seychelles", "Sierra Leone", "Singapore", "Slovakia", "Slovenia", "Solomon Islands",
    "Somalia", "South Africa", "South Georgia", "Spain", "Sri Lanka", "St Helena", "St Pierre and Miquelon",
    "Sudan", "Suriname", "Svalbard And Jan Mayen Islands", "Swaziland", "Sweden", "Switzerland",
    "Syrian Arab Republic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga",
    "Trinidad And Tobago", "Tunisia", "Turkey", "Turkmenistan", "Turks And Caicos Islands", "Tuvalu",
    "Uganda", "Ukraine", "United Arab Emirates", "United Kingdom", "United States", "Uruguay", "Uzbekistan",
    "Vanuatu", "Vatican City State", "Venezuela", "Viet Nam", "Virgin Islands (British)",
    "Virgin Islands (U.S.)", "Wallis And Futuna Islands", "Western Sahara", "Yemen", "Zaire", "Zambia",
    "Zimbabwe", "Sokoja",
};

} // namespace

const DBLMapper &DBLMapper::Instance()
{
    // The function-local static is initialised on the first call, and C++ runs that initialisation
    // once even if several threads call at the same time. Copying is deleted, so callers can only
    // hold this reference.
    static const DBLMapper instance;
    return instance;
}

DBLMapper::DBLMapper()
{
    // Both vectors grow together, one entry per table name, so their sizes stay equal.
    // StoredToShown and ShownToStored both depend on this, because they use a position found in
    // one vector to index the other.
    for (const char *name : countryNames) {
        Stored.emplace_back(name);
        Shown.emplace_back(name);
    }
}

// Comparison is exact, byte for byte: StoredToShown("Germany") gives "Germany", but "germany" or
// "Germany " gives an empty string.
std::string DBLMapper::StoredToShown(const std::string &name) const
{
    for (std::size_t i = 0; i < Stored.size(); ++i)
        if (Stored[i] == name)
            return Shown[i];
    return {};
}

// Mirror of StoredToShown. Because both lists are filled with the same names, each lookup returns
// its own argument whenever that name is listed.
std::string DBLMapper::ShownToStored(const std::string &name) const
{
    for (std::size_t i = 0; i < Shown.size(); ++i)
        if (Shown[i] == name)
            return Stored[i];
    return {};
}
