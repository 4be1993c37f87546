#pragma once

// The tests of a database as comma-separated text, one row per test, for
// statistics programs: quoted where a field needs it, UTF-8, lines ending in
// CR LF. The values are those the analysis windows show: the same reading of
// the stored test, the same calculators and the same classification.
//
// A spreadsheet program runs a cell that begins with =, +, - or @ (and, in
// some, a tab or a carriage return) as a formula, so a name such as
// =HYPERLINK(...) would act when the file is opened. Such a text is written
// with a leading apostrophe, which those programs take as "text" and do not
// show; numbers (-5, +1.5) stay as they are. Raw text turns this off for
// statistics programs that would keep the apostrophe.

#include "TestKind.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct AnalysisPerson;
struct CDataReference;
class CKadBaseTest;
class CKadBDataManager;
class CKadGroup;
class CKadPerson;
class KadReferenceTables;

class CsvExport {
public:
    // Which tests: one kind or all, and of these the tests of the members of
    // the groups of one name or of every group. Or, instead of groups by
    // name, the tests of one group, of one person, or the test container's
    // entries (those of a record the manager still holds); what these point
    // to must outlive Write.
    struct Selection {
        std::optional<TestKind> Kind;
        std::optional<QString> Group;
        const CKadGroup *OneGroup = nullptr;
        const CKadPerson *OnePerson = nullptr;
        const std::vector<CDataReference> *Container = nullptr;
    };

    // The tests of manager, classed by classes; both must outlive the export.
    CsvExport(CKadBDataManager &manager, const KadReferenceTables &classes);
    CsvExport(CKadBDataManager &manager, KadReferenceTables &&classes) = delete;
    ~CsvExport();
    CsvExport(const CsvExport &) = delete;
    CsvExport &operator=(const CsvExport &) = delete;

    // How texts that a spreadsheet would run as a formula are written.
    enum class Texts { Guarded, Raw };

    // The column names, in order.
    static const QStringList &Columns();
    // The unit of each column, in order (empty where a column has none).
    // Workloads are in kpm/min for Astrand and YMCA and in watt for WHO;
    // without one kind, the workload columns name both.
    static QStringList Units(std::optional<TestKind> kind);
    // A field as it goes into the file: guarded with a leading apostrophe
    // when it is a text that begins like a formula (see above), then as it
    // is, or in double quotes (inner quotes doubled) when it holds a comma, a
    // quote or a line break.
    static QString Field(const QString &text, Texts texts = Texts::Guarded);
    // The fields joined by commas, ending in CR LF.
    static QString Line(const QStringList &fields, Texts texts = Texts::Guarded);

    // Every text as it is stored, without the apostrophe (--raw-text).
    void SetRawText(bool raw) { texts_ = raw ? Texts::Raw : Texts::Guarded; }
    // A second header line with the units (--units).
    void SetUnitsLine(bool units) { unitsLine_ = units; }

    // The fields of one stored test of the person, in column order.
    QStringList Row(TestKind kind, const CKadBaseTest &test, const CKadPerson &person);

    // Calls write with the header line (and the units line when asked), then
    // with one line per selected test:
    // kind by kind, the groups in the manager's order (the one group or the
    // one person alone when selected), each member's tests in the order the
    // manager keeps them; or kind by kind the container's entries of that
    // kind in the container's order. Returns the number of rows.
    // This is the one choice and order of the tests in an export, for the
    // command line and the main window alike.
    int Write(const Selection &selection, const std::function<void(const QString &line)> &write);

    // Whether the manager holds a group of that (shown) name.
    static bool HasGroup(CKadBDataManager &manager, const QString &name);

private:
    struct Calculators;
    QStringList Row(TestKind kind, const CKadBaseTest &test, const CKadPerson &person, const AnalysisPerson &shown);
    // The lines of one person's tests of a kind; returns their number.
    int PersonLines(TestKind kind, const CKadPerson &person, const std::function<void(const QString &line)> &write);

    CKadBDataManager &manager_;
    const KadReferenceTables &classes_;
    std::unique_ptr<Calculators> calc_;
    Texts texts_ = Texts::Guarded;
    bool unitsLine_ = false;
};
