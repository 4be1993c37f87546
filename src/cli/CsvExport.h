#pragma once

// The tests of a database as comma-separated text, one row per test, for
// statistics programs: quoted where a field needs it, UTF-8, lines ending in
// CR LF. The values are those the analysis windows show: the same reading of
// the stored test, the same calculators and the same classification.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct AnalysisPerson;
class CKadBaseTest;
class CKadBDataManager;
class CKadPerson;

class CsvExport {
public:
    // Which tests: one kind (its code, see KadTestKind.h) or all, and the
    // members of the groups of one name or of every group.
    struct Selection {
        std::optional<int> Kind;
        std::optional<QString> Group;
    };

    explicit CsvExport(CKadBDataManager &manager);
    ~CsvExport();
    CsvExport(const CsvExport &) = delete;
    CsvExport &operator=(const CsvExport &) = delete;

    // The column names, in order.
    static const QStringList &Columns();
    // A field as it goes into the file: as it is, or in double quotes (inner
    // quotes doubled) when it holds a comma, a quote or a line break.
    static QString Field(const QString &text);
    // The fields joined by commas, ending in CR LF.
    static QString Line(const QStringList &fields);

    // The fields of one stored test of the person, in column order. kind is
    // the test's kind code.
    QStringList Row(int kind, const CKadBaseTest &test, const CKadPerson &person);

    // Calls write with the header line, then with one line per selected test:
    // kind by kind, the groups in the manager's order, each member's tests in
    // the order the manager keeps them. Returns the number of rows.
    int Write(const Selection &selection, const std::function<void(const QString &line)> &write);

    // Whether the manager holds a group of that (shown) name.
    static bool HasGroup(CKadBDataManager &manager, const QString &name);

private:
    struct Calculators;
    QStringList Row(int kind, const CKadBaseTest &test, const CKadPerson &person, const AnalysisPerson &shown);

    CKadBDataManager &manager_;
    std::unique_ptr<Calculators> calc_;
};
