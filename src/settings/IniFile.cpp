/*
 * Keeps an INI file in memory as the raw lines before the first section plus an ordered list of
 * sections, each an ordered list of key lines and raw lines. load fetches the bytes through
 * KadOwnFile and hands them to parse, which rebuilds that model. Reads match names regardless of
 * ASCII case, and the first match wins. Writes change a value in place or append a new one. toText
 * serialises the model in order, quoting values that would not read back unchanged, and save
 * writes that text through KadOwnFile.
 */
#include "IniFile.h"

#include "KadOwnFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace {

// A settings file is a few hundred bytes; anything this large is not one.
constexpr qint64 maxFileSize = 1024 * 1024;

// Only space and tab count as blanks; other control characters stay part of names and values.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string &s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The four-iterator std::equal returns false for strings of different length. Only A-Z are folded,
// so "Settings" matches "SETTINGS", but bytes other than ASCII letters must match exactly.
bool sameName(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A value with blanks at either end, or one that would be read back without
// its quotes, is written in double quotes so that it reads back unchanged.
std::string encodeValue(const std::string &value)
{
    // Line breaks become blanks first, so a value can never split its line. A blank created this
    // way at either end then triggers quoting, e.g. "\nx" becomes " x" and is written in quotes.
    std::string v = value;
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    if (v.empty())
        return v;
    const bool padded = isBlank(v.front()) || isBlank(v.back());
    // Example: the value 'x', quotes included, is written as "'x'", and decodeValue strips only
    // the outer pair, giving 'x' back. A lone quote character is written bare, because the check
    // needs at least two characters.
    const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return (padded || quoted) ? '"' + v + '"' : v;
}

std::string decodeValue(const std::string &raw)
{
    // Surrounding blanks are trimmed before one matching pair of quotes is removed, so the inner
    // blanks of a quoted value survive.
    std::string v = trimmed(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// Accepts an optional sign, then $ or 0x/0X for hexadecimal, then one or more digits and nothing
// else. Inner blanks, a bare prefix such as 0x, and a lone sign all give false.
bool parseInteger(const std::string &text, int &out)
{
    std::string s = trimmed(text);
    if (s.empty())
        return false;
    bool negative = false;
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    int base = 10;
    if (s.compare(i, 1, "$") == 0) {
        base = 16;
        i += 1;
    } else if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    long long value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * base + digit;
        // The magnitude may reach INT_MAX + 1, so -2147483648 (or -$80000000) still parses, and
        // the check below rejects +2147483648. Stopping here also keeps long long from overflowing
        // on long digit strings.
        if (value > (long long)INT_MAX + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return false;
    out = int(value);
    return true;
}

} // namespace

bool IniFile::load(const QString &path)
{
    // Clearing first means every failure path leaves an empty file in memory. Only the early
    // returns need to set status_ here, because parse sets it otherwise.
    preamble_.clear();
    sections_.clear();
    problem_.clear();
    const KadOwnFile::Read file = KadOwnFile::read(path, maxFileSize);
    switch (file.state) {
    case KadOwnFile::State::Absent:
        status_ = Status::Missing;
        return true;
    case KadOwnFile::State::Regular:
        break;
    case KadOwnFile::State::TooLarge:
        status_ = Status::Damaged;
        problem_ = file.why;
        return false;
    case KadOwnFile::State::NotRegular:
    case KadOwnFile::State::Unreadable:
        status_ = Status::Unreadable;
        problem_ = file.why;
        return false;
    }
    if (!parse(file.bytes.toStdString())) {
        problem_ = QCoreApplication::translate("IniFile", "it holds binary content, not text");
        return false;
    }
    return true;
}

bool IniFile::parse(const std::string &input)
{
    preamble_.clear();
    sections_.clear();
    if (input.find('\0') != std::string::npos) {
        status_ = Status::Damaged;
        return false;
    }
    std::string text = input;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);

    Section *current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // CR LF, a lone LF and a lone CR each end one line: "a\r\n\nb" gives the lines a, an empty
        // line, and b.
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;

        const std::string t = trimmed(line);
        // The name is the trimmed text between [ and the first ], or the rest of the line when
        // there is no ]. Any text after ] is dropped. A repeated name, in any case, reopens the
        // earlier section, and its keys join that one.
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            const std::string name = trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = findSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        Line l;
        const size_t eq = t.find('=');
        // A line that starts with =, ; or # is kept as a raw line. The raw line keeps its
        // untrimmed original text, so indentation survives.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string::npos && eq > 0) {
            l.isKey = true;
            l.key = trimmed(t.substr(0, eq));
            l.value = decodeValue(t.substr(eq + 1));
        } else {
            if (t.empty())
                continue; // blank lines are layout, written afresh
            l.value = line;
        }
        if (current)
            current->lines.push_back(l);
        else if (!l.isKey)
            preamble_.push_back(l.value);
        // A key before any section belongs to no section; INI readers ignore
        // it, and so does this one.
    }
    status_ = Status::Ok;
    return true;
}

// Returns a pointer into sections_. Appending a section invalidates it, so each caller uses it
// before adding another.
IniFile::Section *IniFile::findSection(const std::string &name)
{
    for (auto &s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const std::string &name) const
{
    for (const auto &s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// With duplicate keys, the first one is read and written. Later duplicates stay among the lines
// and are written out unchanged.
const IniFile::Line *IniFile::findKey(const Section &s, const std::string &key)
{
    for (const auto &l : s.lines)
        if (l.isKey && sameName(l.key, key))
            return &l;
    return nullptr;
}

IniFile::Line *IniFile::findKey(Section &s, const std::string &key)
{
    for (auto &l : s.lines)
        if (l.isKey && sameName(l.key, key))
            return &l;
    return nullptr;
}

bool IniFile::hasKey(const std::string &section, const std::string &key) const
{
    const Section *s = findSection(section);
    return s && findKey(*s, key);
}

std::string IniFile::readString(const std::string &section, const std::string &key, const std::string &def) const
{
    const Section *s = findSection(section);
    const Line *l = s ? findKey(*s, key) : nullptr;
    return l ? l->value : def;
}

int IniFile::readInteger(const std::string &section, const std::string &key, int def) const
{
    const Section *s = findSection(section);
    const Line *l = s ? findKey(*s, key) : nullptr;
    int value = 0;
    return (l && parseInteger(l->value, value)) ? value : def;
}

// The default is passed in as 1 or 0, so an unparsable value gives def back. Any nonzero number,
// e.g. 2, -1 or 0x10, reads as true.
bool IniFile::readBool(const std::string &section, const std::string &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string &section, const std::string &key, const std::string &value)
{
    Section *s = findSection(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    std::string v = value;
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    // An existing key keeps its place and its spelling in the file; only its value changes.
    if (Line *l = findKey(*s, key)) {
        l->value = v;
        return;
    }
    Line l;
    l.isKey = true;
    l.key = key;
    l.value = v;
    s->lines.push_back(l);
}

void IniFile::writeInteger(const std::string &section, const std::string &key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string &section, const std::string &key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void IniFile::mergeMissing(const IniFile &other)
{
    // A preamble line is added only when no equal line is present. In a shared section, a key line
    // is added only when this section lacks the key, but non-key lines are appended in every case.
    for (const auto &line : other.preamble_)
        if (std::find(preamble_.begin(), preamble_.end(), line) == preamble_.end())
            preamble_.push_back(line);
    for (const auto &theirs : other.sections_) {
        Section *mine = findSection(theirs.name);
        if (!mine) {
            sections_.push_back({theirs.name, {}});
            mine = &sections_.back();
        }
        for (const auto &l : theirs.lines)
            if (!l.isKey || !findKey(*mine, l.key))
                mine->lines.push_back(l);
    }
}

std::string IniFile::toText() const
{
    // Blank lines dropped by parse are not restored, and a file with no lines and no sections
    // gives an empty string.
    std::string out;
    for (const auto &line : preamble_)
        out += line + '\n';
    for (const auto &s : sections_) {
        out += '[' + s.name + "]\n";
        for (const auto &l : s.lines)
            out += (l.isKey ? l.key + '=' + encodeValue(l.value) : l.value) + '\n';
    }
    return out;
}

bool IniFile::save(const QString &path) const
{
    const std::string text = toText();
    return KadOwnFile::write(path, QByteArray::fromStdString(text), nullptr);
}
