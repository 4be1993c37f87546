#pragma once

#include <QString>

#include <string>
#include <vector>

// A small INI file kept in memory: sections in brackets, key=value lines.
// Section and key names are written exactly as given (spaces included) and
// looked up without regard to ASCII case, as INI readers traditionally do.
// Values are bytes, kept as they stand in the file. Booleans are written as
// 1 and 0; a missing or unparsable key gives the caller's default.
//
// Unlike QSettings nothing is escaped, so files stay readable by other INI
// tools and by earlier versions of this program.
class IniFile {
public:
    enum class Status {
        Ok,         // read (or nothing read yet)
        Missing,    // no file: an empty INI file
        Unreadable, // the file exists but could not be read
        Damaged,    // binary content or absurd size: ignored as a whole
    };

    // Reads the file; on any failure the content is empty. Returns true for
    // Ok and Missing. Only a regular file under the name itself is read (a
    // link is not followed, nothing can block: KadOwnFile).
    bool load(const QString &path);
    // Parses text; binary text (a NUL byte) leaves the content empty and
    // returns false.
    bool parse(const std::string &text);
    Status status() const { return status_; }
    // Why the last load found no usable file (a link, a FIFO, a device, a
    // directory, too large, binary content); empty after Ok and Missing.
    const QString &problem() const { return problem_; }

    bool hasKey(const std::string &section, const std::string &key) const;
    std::string readString(const std::string &section, const std::string &key, const std::string &def) const;
    // Decimal, or hexadecimal with 0x or $; anything else gives def.
    int readInteger(const std::string &section, const std::string &key, int def) const;
    // An integer: 0 is false, any other number true; anything else gives def.
    bool readBool(const std::string &section, const std::string &key, bool def) const;

    // Sets a value; a new key goes at the end of its section, a new section
    // at the end of the file. Line breaks in a value cannot be kept in an INI
    // line and are written as blanks.
    void writeString(const std::string &section, const std::string &key, const std::string &value);
    void writeInteger(const std::string &section, const std::string &key, int value);
    void writeBool(const std::string &section, const std::string &key, bool value);

    // Adds every key (and comment line) of other that this file lacks, after
    // the ones it has: sections it shares at their end, the others after all.
    void mergeMissing(const IniFile &other);

    // The file's text, one "\n" after every line.
    std::string toText() const;
    // Writes the text through a temporary file that replaces the old one,
    // only where a regular file or nothing stands (KadOwnFile::write).
    bool save(const QString &path) const;

private:
    struct Line {
        bool isKey = false;
        std::string key;   // isKey: the key name as written
        std::string value; // isKey: the value; otherwise the raw line
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section *findSection(const std::string &name);
    const Section *findSection(const std::string &name) const;
    static const Line *findKey(const Section &s, const std::string &key);
    static Line *findKey(Section &s, const std::string &key);

    std::vector<std::string> preamble_; // lines before the first section
    std::vector<Section> sections_;
    Status status_ = Status::Ok;
    QString problem_;
};
