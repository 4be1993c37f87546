#include "KadText.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace KadText {
namespace {

// Windows-1252 code points of 0x80..0x9F; 0 marks bytes the code page leaves
// undefined, which are shown as the C1 control of the same value.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The byte of each code point below U+0180 and of the few higher ones
// Windows-1252 has; 0 for none (U+0000 itself is handled before).
char windows1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i) {
        // The undefined bytes read as the C1 control of their value and so
        // are written back as themselves.
        const char16_t mapped = cp1252High[i] != 0 ? cp1252High[i] : char16_t(0x80 + i);
        if (mapped == u)
            return static_cast<char>(0x80 + i);
    }
    return 0;
}

bool isAscii(const std::string &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool isValidUtf8(const std::string &bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII, the common case, eight bytes at a time.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

QString fromWindows1252(const std::string &bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c < 0xA0 && cp1252High[c - 0x80] != 0)
            out.append(QChar(cp1252High[c - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

QString toDisplay(const std::string &bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return fromWindows1252(bytes);
}

bool toWindows1252(const QString &text, std::string &out)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char b = windows1252Byte(u);
        if (b == 0 && u != 0)
            return false;
        out.push_back(b);
    }
    return true;
}

std::string fromDisplay(const QString &text)
{
    std::string ansi;
    if (toWindows1252(text, ansi) && (isAscii(ansi) || !isValidUtf8(ansi)))
        return ansi;
    return text.toStdString();
}

std::string comparable(const std::string &bytes)
{
    if (isValidUtf8(bytes))
        return bytes;
    return fromWindows1252(bytes).toStdString();
}

bool sameText(const std::string &a, const std::string &b) { return a == b || comparable(a) == comparable(b); }

std::vector<std::string> storedForms(const std::string &bytes)
{
    std::vector<std::string> forms{bytes};
    if (isAscii(bytes))
        return forms;
    const QString text = toDisplay(bytes);
    std::string other;
    if (isValidUtf8(bytes)) {
        if (toWindows1252(text, other) && !isValidUtf8(other))
            forms.push_back(std::move(other));
    } else {
        forms.push_back(text.toStdString());
    }
    return forms;
}

namespace {

QByteArray codePageName(int codePage)
{
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    // The DOS code pages of IBM's numbering (437, 850, 852, 865, 866, ...).
    if (codePage >= 437 && codePage <= 999)
        return "IBM" + QByteArray::number(codePage);
    return {};
}

} // namespace

bool isKnownCodePage(int codePage)
{
    if (codePage == 1252)
        return true;
    const QByteArray name = codePageName(codePage);
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

QString fromCodePage(const std::string &bytes, int codePage)
{
    const QByteArray name = codePageName(codePage);
    if (codePage != 1252 && !name.isEmpty()) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return fromWindows1252(bytes);
}

// A simple plausibility score. Only the characters that bytes above 0x7F
// decode to count (ASCII reads the same under every page):
//   - a letter +2, anything else (box drawing, symbols, punctuation) -3:
//     names are made of letters;
//   - a letter in a word whose letters belong to more than one script
//     (a Cyrillic letter among Latin ones) -4;
//   - a capital letter inside a word that has small letters -2 (names
//     change case only at the start of a word; "MÜLLER" is fine,
//     "WÑsowski" is not).
// The page with the highest total wins; a tie goes to the page listed first,
// the more common one (Western European text reads the same under 850, 437
// and often 852).
int likelyDosCodePage(const std::vector<std::string> &texts)
{
    static constexpr int candidates[] = {850, 437, 852, 865, 866};
    int best = 0;
    long bestScore = 0;
    for (const int page : candidates) {
        if (!isKnownCodePage(page))
            continue;
        long score = 0;
        for (const std::string &bytes : texts) {
            const QString text = fromCodePage(bytes, page);
            // The DOS pages give one character per byte.
            if (text.size() != static_cast<qsizetype>(bytes.size()))
                continue;
            qsizetype i = 0;
            while (i < text.size()) {
                if (!text[i].isLetter()) {
                    if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) >= 0x80)
                        score -= 3;
                    ++i;
                    continue;
                }
                // One word: a run of letters.
                qsizetype end = i;
                QChar::Script script = text[i].script();
                bool mixed = false, hasSmall = false;
                for (; end < text.size() && text[end].isLetter(); ++end) {
                    mixed = mixed || text[end].script() != script;
                    hasSmall = hasSmall || text[end].isLower();
                }
                for (qsizetype k = i; k < end; ++k) {
                    if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)]) < 0x80)
                        continue;
                    score += 2;
                    if (mixed)
                        score -= 4;
                    if (k > i && hasSmall && text[k].isUpper())
                        score -= 2;
                }
                i = end;
            }
        }
        if (best == 0 || score > bestScore) {
            best = page;
            bestScore = score;
        }
    }
    return best;
}

std::string trimmed(const std::string &s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

QString forView(const QString &text)
{
    if (text.size() <= ViewChars)
        return text;
    qsizetype keep = ViewChars - 1;
    // Never half of a character outside the basic plane.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

} // namespace KadText
