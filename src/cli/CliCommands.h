#pragma once

// The command-line companion's commands, without widgets: each reads its
// options, opens the database file with the program's own classes (the data
// manager and its locking and change counter), does its work and reports.
// main() hands it the arguments and the two output streams; tests call it
// directly or run the executable.
//
// Every failure is one line on the error stream, "kad614-cli: <what>", and a
// non-zero exit code. A warning (rows of a damaged table left out) is a line
// "kad614-cli: warning: <what>" and the command goes on. A command that only reads opens the file read-only, so
// it cannot write to it. The report commands draw pages, which needs a
// QGuiApplication (main() makes one, on the offscreen platform, for them).

#include "TestKind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CKadBDataManager;
class CKadParadoxQuery;
class KadReferenceTables;
struct ReportContext;

class CliCommands {
public:
    static constexpr int Success = 0;
    static constexpr int Failure = 1;
    static constexpr int UsageError = 2;

    CliCommands(std::ostream &out, std::ostream &err) : out_(out), err_(err) {}

    // Progress lines (overwritten in place) on the error stream; for a
    // terminal only.
    void SetProgressShown(bool shown) { progress_ = shown; }

    // Runs one command line (the arguments after the program's name) and
    // returns the exit code.
    int Run(const QStringList &args);

    // The database file the program itself would open: the one the settings
    // name (relative to the settings file), or the default location.
    static QString ProgramDatabase();

private:
    struct Options;
    class MessageLog;
    int Info(const Options &o);
    int ExportCsv(const Options &o);
    int ExportHr(const Options &o);
    int ImportParadox(const Options &o);
    // Refuses (Failure, with the first names decoded two ways) when the
    // tables read name no code page and hold text beyond ASCII.
    int RefuseUndeclaredText(CKadParadoxQuery &query, const std::string &prefix,
                             const std::vector<std::string> &tables);
    int Sync(const Options &o);
    using ReportDrawing = std::function<int(CKadBDataManager &dm, const KadReferenceTables &tables, TestKind kind,
                                            const ReportContext &context, QByteArray &pdf)>;
    int WithReport(const Options &o, const ReportDrawing &draw);
    int Report(const Options &o);
    int Compare(const Options &o);

    int Fail(const QString &why);
    int Usage(const QString &why);
    // Success when a database was opened and loaded without a message;
    // otherwise the failure, with why or the message.
    int Opened(bool opened, const QString &why);
    // The lower layers' warnings so far, one line each ("kad614-cli:
    // warning: ..."); they do not fail the command.
    void PrintWarnings();
    // Why out can never take a command's output (a file that is not a
    // regular one, or the database itself); empty when it can, and for "-",
    // standard output.
    QString OutputRefusal(const QString &out, const QString &database) const;
    // Writes a command's output: to standard output for "-", otherwise to
    // the file as KadOutputFile writes it. Success, or the failure in one
    // line.
    int WriteOutput(const QString &out, const QByteArray &bytes, const QString &database);
    void Progress(const QString &text);
    void EndProgress();

    std::ostream &out_;
    std::ostream &err_;
    bool progress_ = false;
    bool progressOpen_ = false;
    MessageLog *log_ = nullptr; // while a command runs
};
