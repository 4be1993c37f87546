#include "KadSearchText.h"

namespace KadSearchText {
namespace {

// Lower-case letters without a decomposition into a base letter and a
// combining mark, and what they are typed as.
const char *plainFor(char16_t c)
{
    switch (c) {
    case u'ł': return "l";
    case u'ø': return "o";
    case u'đ': return "d";
    case u'ð': return "d";
    case u'ħ': return "h";
    case u'ŧ': return "t";
    case u'ı': return "i";
    case u'ŀ': return "l";
    case u'ß': return "ss";
    case u'ẞ': return "ss";
    case u'æ': return "ae";
    case u'œ': return "oe";
    case u'þ': return "th";
    case u'ĸ': return "k";
    case u'ŋ': return "n";
    default: return nullptr;
    }
}

} // namespace

QString fold(const QString &text)
{
    // Plain ASCII (most names) needs no normalisation.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLower();

    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        if (const char *plain = plainFor(c.unicode()))
            out += QLatin1String(plain);
        else
            out += c;
    }
    return out;
}

} // namespace KadSearchText
