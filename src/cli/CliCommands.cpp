#include "CliCommands.h"

#include "AppPaths.h"
#include "Comparisondata.h"
#include "CsvExport.h"
#include "Dbtools.h"
#include "KadDatabaseOwner.h"
#include "KadOutputFile.h"
#include "KadReferenceTables.h"
#include "KadRegularFile.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kadparadoxquery.h"
#include "Kadsync.h"
#include "Notify.h"
#include "QuickReport.h"
#include "ReportExport.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

const char *const kProgram = "kad614-cli";

// Several lines of a message in one.
QString oneLine(const QString &text) { return text.simplified(); }

// How the file is meant in messages.
QString named(const QString &path) { return QStringLiteral("'%1'").arg(path); }

struct CommandHelp {
    const char *name;
    const char *usage;
    const char *about;
};

const CommandHelp kCommands[] = {
    {"info", "info [--db FILE]",
     "Shows the groups, persons and tests per kind of the database (as the program shows them: rows it leaves "
     "out are named on standard error), SQLite's integrity check and the change counter. Exits with 1 when the "
     "integrity check finds faults."},
    {"export-csv",
     "export-csv [--db FILE] [--kind astrand|who|ymca|all] [--group NAME] [--out FILE|-] [--raw-text] [--units]",
     "Writes one comma-separated row per test (UTF-8, a header row first) with the estimates and classes the "
     "analysis windows show, to FILE or to standard output (-, the default). A text that begins with =, +, -, "
     "@, a tab or a carriage return is written with a leading apostrophe, so that a spreadsheet program shows "
     "it instead of running it as a formula; --raw-text writes every text as it is stored (for R or SPSS). "
     "--units adds a second header row with each column's unit (workloads in kpm/min for Astrand and YMCA, in "
     "watt for WHO)."},
    {"import-paradox", "import-paradox DIR [--db FILE] [--without-tests] [--code-page N]",
     "Imports the predecessor's Paradox tables in DIR (GROUPS, PERSONS and the test tables) into the database; "
     "what is there already is not copied again. --code-page names the code page of old tables whose header names "
     "none; it is needed when their text goes beyond ASCII (the command then shows the first names under "
     "Windows-1252 and under the most likely DOS code page). All or nothing: when a table cannot be read or a "
     "write fails, the database is left as it was."},
    {"export-hr", "export-hr --test-id N --kind astrand|who|ymca [--out FILE|-] [--db FILE]",
     "Writes the heart-rate curve a strap recorded during one guided test as comma-separated values (UTF-8, "
     "a header row first): the test second and the beats per minute, one row per second with a value. A test "
     "run without a strap has no curve; that is an error."},
    {"report", "report --test-id N --kind astrand|who|ymca --pdf FILE|- [--db FILE]",
     "Writes the report of one test as a PDF file (- for standard output): the pages the analysis window's "
     "Save as PDF... writes."},
    {"compare",
     "compare --person ID|--group NAME --kind astrand|who|ymca --pdf FILE|- [--hide-names] [--db FILE]",
     "Writes the comparison report of the tests of one kind of a person or of a group as a PDF file (- for "
     "standard output): the pages the comparison window's Save as PDF... writes. --hide-names names nobody "
     "in the report."},
    {"sync", "sync FILE [--db FILE] --import|--export",
     "Copies what FILE holds and the database lacks into the database (--import), the other way (--export), or "
     "both (both options). Records are matched by their contents. All or nothing: when a write fails, the files "
     "are left as they were."},
};

const CommandHelp *findCommand(const QString &name)
{
    for (const CommandHelp &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// A database file opened for one command. Refuses a path that is not a
// plain file name, a missing file (nothing is ever created), anything but a
// regular file and, for writing, a file this user may not write.
class DatabaseFile {
public:
    explicit DatabaseFile(const char *name) : db_(std::make_unique<CKadDatabase_BDE>(name)) {}

    bool Open(const QString &path, bool readOnly, QString &why)
    {
        const QFileInfo info(path);
        if (!AppPaths::isPlainFilePath(path)) {
            why = named(path) + QStringLiteral(" does not name a database file");
            return false;
        }
        if (!info.exists()) {
            why = named(path) + QStringLiteral(": no such file");
            return false;
        }
        if (!KadRegularFile::isRegular(path)) {
            why = named(path) + QStringLiteral(" is not a regular file");
            return false;
        }
        if (!readOnly && !info.isWritable()) {
            why = named(path) + QStringLiteral(" is read-only");
            return false;
        }
        db_->SetReadOnly(readOnly);
        if (!db_->Open(info.absoluteFilePath().toStdString())) {
            why = db_->OpenFoundBusy() ? named(path) + QStringLiteral(" is locked by another program")
                                       : named(path) + QStringLiteral(" is not a database");
            return false;
        }
        // A file only read must already be one of this program's databases:
        // there is nothing to create in it.
        if (readOnly && (db_->TableStatus("Groups") != 0 || db_->TableStatus("Persons") != 0)) {
            why = named(path) + QStringLiteral(" holds no groups and persons: not a database of this program");
            return false;
        }
        return true;
    }

    CKadDatabase_BDE *get() const { return db_.get(); }
    std::unique_ptr<CKadDatabase_BDE> release() { return std::move(db_); }

private:
    std::unique_ptr<CKadDatabase_BDE> db_;
};

// The working database in the process-wide data manager, as in the program
// (the Astrand estimate looks its heart-rate factors up there). A file read
// only is loaded inside one read transaction, so that what the other
// programs write meanwhile does not tear the picture; the manager lets go of
// the file before it is closed.
class WorkingDatabase {
public:
    WorkingDatabase() : file_(KadDatabaseOwner::WorkingName) {}
    ~WorkingDatabase()
    {
        if (readTransaction_)
            file_.get()->Exec("COMMIT;");
        if (loaded_)
            CKadBDataManager::Instance().SetDatabase(nullptr);
    }
    WorkingDatabase(const WorkingDatabase &) = delete;
    WorkingDatabase &operator=(const WorkingDatabase &) = delete;

    bool Open(const QString &path, bool readOnly, QString &why)
    {
        if (!file_.Open(path, readOnly, why))
            return false;
        readTransaction_ = readOnly && file_.get()->Exec("BEGIN;");
        loaded_ = CKadBDataManager::Instance().SetDatabase(file_.get());
        if (!loaded_)
            why = named(path) + QStringLiteral(" cannot be read");
        return loaded_;
    }
    CKadBDataManager &Manager() const { return CKadBDataManager::Instance(); }
    CKadDatabase_BDE *Database() const { return file_.get(); }
    void Reload() { CKadBDataManager::Instance().SetDatabase(file_.get()); }

private:
    DatabaseFile file_;
    bool loaded_ = false;
    bool readTransaction_ = false;
};

// The kind of its word as the commands take it: the kind's word in lower
// case ("astrand", "who", "ymca"), nothing for any other spelling.
std::optional<TestKind> kindOf(const QString &word)
{
    const std::optional<TestKind> kind = KadTestKinds::FromWord(word.toStdString());
    if (kind && word == QString::fromStdString(KadTestKinds::LowerWord(*kind)))
        return kind;
    return std::nullopt;
}

// The kinds' words for a usage line, the last joined by "or": "astrand, who
// or ymca", or with `orLast` after all of them ("astrand, who, ymca or all").
QString kindWords(const QString &orLast = {})
{
    QStringList words;
    for (const KadTestKind &k : KadTestKinds::All)
        words << QString::fromStdString(KadTestKinds::LowerWord(k.Kind));
    const QString last = orLast.isEmpty() ? words.takeLast() : orLast;
    return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Whether both names reach the same file: by device and inode, so that a
// hard link or a symbolic link counts.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The Paradox table of that name in dir (the file name's case may differ).
bool tableFileExists(const QString &dir, const QString &table)
{
    return !QDir(dir).entryList({table + QStringLiteral(".DB")}, QDir::Files).isEmpty();
}

} // namespace

// What the lower layers would show in a message box is kept, so that a
// failure can say why in one line; questions are answered No. A warning
// (rows of a damaged table left out while loading, for one) does not stop
// the command: it is printed and the command goes on.
class CliCommands::MessageLog : public Notify::Sink {
public:
    void show(const std::string &text, const std::string &, Notify::Icon icon) override
    {
        (icon == Notify::Icon::Warning ? warnings : texts).push_back(text);
    }
    bool askYesNo(const std::string &text, const std::string &, Notify::Icon) override
    {
        texts.push_back(text);
        return false;
    }
    bool empty() const { return texts.empty(); }
    QString last() const { return texts.empty() ? QString() : QString::fromStdString(texts.back()); }
    // The warnings not yet printed.
    std::vector<std::string> takeWarnings() { return std::exchange(warnings, {}); }

private:
    std::vector<std::string> texts;
    std::vector<std::string> warnings;
};

// ------------------------------------------------------------------ options

struct CliCommands::Options {
    QString Command;
    QStringList Positional;
    QMap<QString, QString> Values;
    QStringList Flags;
    bool Help = false;

    bool Has(const char *flag) const { return Flags.contains(QLatin1String(flag)); }
    QString Value(const char *name, const QString &fallback = {}) const
    {
        return Values.value(QLatin1String(name), fallback);
    }
    // The database the command works on: --db, or the program's own.
    QString Database() const
    {
        const QString given = Value("db");
        return given.isEmpty() ? ProgramDatabase() : given;
    }
};

QString CliCommands::ProgramDatabase()
{
    const QString configured = QString::fromStdString(Settings::Instance().GetDatabasePath());
    return AppPaths::databaseFile(configured.isEmpty() ? AppPaths::defaultDatabasePath() : configured);
}

int CliCommands::Fail(const QString &why)
{
    EndProgress();
    err_ << kProgram << ": " << oneLine(why).toStdString() << '\n';
    return Failure;
}

int CliCommands::Usage(const QString &why)
{
    err_ << kProgram << ": " << oneLine(why).toStdString() << " (see " << kProgram << " --help)\n";
    return UsageError;
}

int CliCommands::Opened(bool opened, const QString &why)
{
    if (!opened)
        return Fail(why);
    PrintWarnings();
    // A table that could not be read has been reported while loading.
    return log_->empty() ? Success : Fail(log_->last());
}

void CliCommands::PrintWarnings()
{
    for (const std::string &warning : log_->takeWarnings())
        err_ << kProgram << ": warning: " << oneLine(QString::fromStdString(warning)).toStdString() << '\n';
}

QString CliCommands::OutputRefusal(const QString &out, const QString &database) const
{
    return out == QLatin1String("-") ? QString() : KadOutputFile::refusal(out, database);
}

int CliCommands::WriteOutput(const QString &out, const QByteArray &bytes, const QString &database)
{
    if (out == QLatin1String("-")) {
        out_.write(bytes.constData(), bytes.size());
        out_.flush();
        return out_ ? Success : Fail(QStringLiteral("standard output cannot be written"));
    }
    QString why;
    return KadOutputFile::write(out, bytes, &why, database) ? Success : Fail(why);
}

void CliCommands::Progress(const QString &text)
{
    if (!progress_)
        return;
    err_ << '\r' << text.toStdString() << "\x1b[K" << std::flush;
    progressOpen_ = true;
}

void CliCommands::EndProgress()
{
    if (progressOpen_)
        err_ << '\n';
    progressOpen_ = false;
}

int CliCommands::Run(const QStringList &args)
{
    if (args.isEmpty())
        return Usage(QStringLiteral("no command given"));
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out_ << "Usage: " << kProgram << " COMMAND [OPTIONS]\n"
             << "Works on the database the program uses unless --db FILE names another.\n\nCommands:\n";
        for (const CommandHelp &c : kCommands)
            out_ << "  " << c.usage << '\n';
        out_ << "\n" << kProgram << " COMMAND --help describes a command.\n";
        return Success;
    }

    Options o;
    o.Command = args.first();
    const CommandHelp *help = findCommand(o.Command);
    if (!help)
        return Usage(QStringLiteral("unknown command '%1'").arg(o.Command));

    static const QStringList valued = {QStringLiteral("db"),      QStringLiteral("kind"),
                                       QStringLiteral("group"),   QStringLiteral("out"),
                                       QStringLiteral("code-page"), QStringLiteral("test-id"),
                                       QStringLiteral("person"),  QStringLiteral("pdf")};
    static const QStringList flags = {QStringLiteral("without-tests"), QStringLiteral("import"),
                                      QStringLiteral("export"), QStringLiteral("hide-names"),
                                      QStringLiteral("raw-text"), QStringLiteral("units")};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.Help = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            o.Positional << a;
            continue;
        }
        QString name = a.mid(2);
        QString value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inline_ = eq >= 0;
        if (inline_) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        if (valued.contains(name)) {
            if (!inline_) {
                if (i + 1 >= args.size())
                    return Usage(QStringLiteral("option --%1 needs a value").arg(name));
                value = args[++i];
            }
            if (value.isEmpty())
                return Usage(QStringLiteral("option --%1 needs a value").arg(name));
            o.Values[name] = value;
        } else if (flags.contains(name) && !inline_) {
            o.Flags << name;
        } else {
            return Usage(QStringLiteral("unknown option '%1' for %2").arg(a, o.Command));
        }
    }
    if (o.Help) {
        out_ << "Usage: " << kProgram << ' ' << help->usage << "\n\n" << help->about << '\n';
        return Success;
    }

    // What the lower layers report goes into the failure's line.
    MessageLog log;
    Notify::ScopedSink scoped(&log);
    Notify::clearTermination();
    log_ = &log;
    struct Forget {
        MessageLog *&log;
        ~Forget() { log = nullptr; }
    } forget{log_};

    const int code = o.Command == QLatin1String("info")             ? Info(o)
                     : o.Command == QLatin1String("export-csv")     ? ExportCsv(o)
                     : o.Command == QLatin1String("import-paradox") ? ImportParadox(o)
                     : o.Command == QLatin1String("export-hr")      ? ExportHr(o)
                     : o.Command == QLatin1String("report")         ? Report(o)
                     : o.Command == QLatin1String("compare")        ? Compare(o)
                                                                    : Sync(o);
    // Warnings of a file loaded later (the other file of a synchronisation).
    PrintWarnings();
    return code;
}

// ------------------------------------------------------------------ info

int CliCommands::Info(const Options &o)
{
    if (!o.Positional.isEmpty())
        return Usage(QStringLiteral("info takes no file name; use --db FILE"));
    WorkingDatabase working;
    QString why;
    if (const int code = Opened(working.Open(o.Database(), true, why), why); code != Success)
        return code;
    CKadBDataManager &dm = working.Manager();
    // The tests as the program and the export see them: those of the persons
    // it holds.
    const auto tests = [&dm](TestKind kind) {
        int n = 0;
        for (const CKadGroup &g : dm.GetGroups())
            n += dm.CountTestsOfKind(kind, &g);
        return n;
    };
    std::string report;
    const bool checked = working.Database()->IntegrityCheck(report);
    const QString integrity = QString::fromStdString(report).trimmed().replace(QLatin1Char('\n'),
                                                                               QStringLiteral("; "));
    int counter = 0;
    working.Database()->ReadChangeCounter(counter);

    out_ << "File: " << QFileInfo(o.Database()).absoluteFilePath().toStdString() << '\n'
         << "Groups: " << dm.GetGroups().size() << '\n'
         << "Persons: " << dm.PersonCount() << '\n';
    for (const KadTestKind &k : KadTestKinds::All)
        out_ << k.Word << " tests: " << tests(k.Kind) << '\n';
    out_ << "Integrity check: " << (checked ? integrity.toStdString() : std::string("not possible")) << '\n'
         << "Change counter: " << counter << '\n';
    if (!checked || integrity != QLatin1String("ok"))
        return Fail(QStringLiteral("the integrity check found faults in %1").arg(named(o.Database())));
    return Success;
}

// ------------------------------------------------------------------ export-csv

int CliCommands::ExportCsv(const Options &o)
{
    if (!o.Positional.isEmpty())
        return Usage(QStringLiteral("export-csv takes no file name; use --db FILE and --out FILE"));
    CsvExport::Selection selection;
    const QString kindText = o.Value("kind", QStringLiteral("all"));
    if (kindText != QLatin1String("all")) {
        selection.Kind = kindOf(kindText);
        if (!selection.Kind)
            return Usage(QStringLiteral("unknown kind '%1' (%2)").arg(kindText, kindWords(QStringLiteral("all"))));
    }
    const QString out = o.Value("out", QStringLiteral("-"));
    if (const QString refused = OutputRefusal(out, o.Database()); !refused.isEmpty())
        return Fail(refused);

    WorkingDatabase working;
    QString why;
    if (const int code = Opened(working.Open(o.Database(), true, why), why); code != Success)
        return code;
    if (o.Values.contains(QStringLiteral("group"))) {
        selection.Group = o.Value("group");
        if (!CsvExport::HasGroup(working.Manager(), *selection.Group))
            return Fail(QStringLiteral("there is no group named %1").arg(named(*selection.Group)));
    }

    // The command's reference tables; a file that cannot be read ends it.
    KadReferenceTables tables;
    if (const KadStatus read = tables.Load(); !read.ok())
        return Fail(QString::fromStdString(read.problem().text));
    CsvExport csv(working.Manager(), tables);
    csv.SetRawText(o.Has("raw-text"));
    csv.SetUnitsLine(o.Has("units"));

    // The whole text is made before the file is touched; a file is replaced
    // in one step, so a failure leaves what was there.
    QByteArray bytes;
    csv.Write(selection, [&bytes](const QString &line) { bytes += line.toUtf8(); });
    return WriteOutput(out, bytes, o.Database());
}

// ------------------------------------------------------------------ export-hr

int CliCommands::ExportHr(const Options &o)
{
    if (!o.Positional.isEmpty())
        return Usage(QStringLiteral("export-hr takes no file name; use --db FILE and --out FILE"));
    bool isNumber = false;
    const int testId = o.Value("test-id").toInt(&isNumber);
    if (!isNumber)
        return Usage(QStringLiteral("--test-id N is needed"));
    const std::optional<TestKind> kind = kindOf(o.Value("kind"));
    if (!kind)
        return Usage(QStringLiteral("--kind %1 is needed").arg(kindWords()));
    const QString out = o.Value("out", QStringLiteral("-"));
    if (const QString refused = OutputRefusal(out, o.Database()); !refused.isEmpty())
        return Fail(refused);

    WorkingDatabase working;
    QString why;
    if (const int opened = Opened(working.Open(o.Database(), true, why), why); opened != Success)
        return opened;
    CKadBDataManager &dm = working.Manager();
    const CKadBaseTest *test = dm.FindTestOfKind(*kind, testId);
    const QLatin1String word(KadTestKinds::Of(*kind).Word);
    if (!test)
        return Fail(QStringLiteral("there is no %1 test with ID %2").arg(word).arg(testId));
    QString problem;
    const HeartRateCurve curve = dm.StoredCurve(*kind, *test, &problem);
    if (!problem.isEmpty())
        return Fail(problem);
    if (curve.empty())
        return Fail(QStringLiteral("the %1 test with ID %2 has no heart-rate curve").arg(word).arg(testId));
    QByteArray bytes = "Second,Heart Rate [bpm]\r\n";
    for (const HeartRateCurvePoint &p : curve)
        bytes += QByteArray::number(p.Second) + ',' + QByteArray::number(p.Bpm) + "\r\n";
    return WriteOutput(out, bytes, o.Database());
}

// ------------------------------------------------------------------ import-paradox

int CliCommands::ImportParadox(const Options &o)
{
    if (o.Positional.size() != 1)
        return Usage(QStringLiteral("import-paradox needs the directory of the old tables"));
    const QString dir = o.Positional.first();
    const bool codePageGiven = o.Values.contains(QStringLiteral("code-page"));
    bool codePageOk = true;
    const int codePage = o.Value("code-page", QStringLiteral("1252")).toInt(&codePageOk);
    if (!codePageOk || !KadText::isKnownCodePage(codePage))
        return Usage(QStringLiteral("unknown code page '%1'").arg(o.Value("code-page")));
    std::string readerWhy;
    if (!CKadParadoxQuery::ReaderUsable(&readerWhy))
        return Fail(QStringLiteral("the Paradox tables cannot be read here: %1").arg(QString::fromStdString(readerWhy)));
    if (!QFileInfo(dir).isDir())
        return Fail(named(dir) + QStringLiteral(": no such directory"));
    const bool withTests = !o.Has("without-tests");

    // Every table that is there is read before the database is opened:
    // a damaged one fails the import before anything is written. The query
    // keeps what it read for the import.
    const QString absDir = QDir(dir).absolutePath();
    const std::string prefix = (absDir.endsWith(QLatin1Char('/')) ? absDir : absDir + QLatin1Char('/')).toStdString();
    CKadParadoxQuery query;
    query.SetFallbackCodePage(codePage);
    std::vector<std::string> read;
    for (const char *table : {"GROUPS", "PERSONS", "Astra604", "WHO604", "YMCA604"}) {
        const bool needed = std::string(table) == "GROUPS" || std::string(table) == "PERSONS";
        if (!needed && (!withTests || !tableFileExists(absDir, QString::fromLatin1(table))))
            continue;
        if (!query.SelectAll(prefix + table))
            return Fail(QStringLiteral("the old table %1 cannot be read: %2")
                            .arg(QString::fromLatin1(table), QString::fromStdString(query.LastError())));
        read.push_back(prefix + table);
    }
    query.Close();
    // Text of tables that do not say their code page is not guessed at
    // when it goes beyond ASCII: stored in the wrong one, the names would be
    // garbled for good (a second import would add them again rather than
    // mend them).
    if (!codePageGiven) {
        if (const int code = RefuseUndeclaredText(query, prefix, read); code != Success)
            return code;
    }

    WorkingDatabase working;
    QString why;
    if (const int code = Opened(working.Open(o.Database(), false, why), why); code != Success)
        return code;
    CKadBDataManager &dm = working.Manager();
    const KadSync::TableCounts before = KadSync::TableCounts::Of(dm);

    QString phase;
    const bool imported = dm.ImportLegacyDatabase(
        prefix, query, [&](const std::string &text) { phase = QString::fromStdString(text); },
        [&](int done, int total) { Progress(QStringLiteral("%1 %2/%3").arg(phase).arg(done).arg(total)); },
        withTests);
    EndProgress();
    working.Reload();
    if (!imported)
        return Fail(QStringLiteral("Some of the old database table files are missing!"));
    if (!log_->empty())
        return Fail(log_->last());
    const KadSync::TableCounts added = KadSync::TableCounts::Of(dm) - before;
    out_ << KadSync::SummaryText(QStringLiteral("Import completed."),
                                 {{QFileInfo(o.Database()).absoluteFilePath(), added}})
                .toStdString()
         << '\n';
    return Success;
}

int CliCommands::RefuseUndeclaredText(CKadParadoxQuery &query, const std::string &prefix,
                                      const std::vector<std::string> &tables)
{
    // Enough text to judge the code page by, and the first names to show.
    constexpr std::size_t kJudged = 2000;
    constexpr std::size_t kShown = 5;
    std::vector<std::string> texts;
    for (const std::string &table : tables) {
        const std::vector<std::string> more = query.UndeclaredTexts(table, {}, kJudged - texts.size());
        texts.insert(texts.end(), more.begin(), more.end());
    }
    if (texts.empty())
        return Success;
    std::vector<std::string> shown = query.UndeclaredTexts(prefix + "PERSONS", {"LastName", "FirstName"}, kShown);
    if (shown.empty())
        shown.assign(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(kShown, texts.size())));
    const int dos = KadText::likelyDosCodePage(texts);
    const auto decoded = [&shown](int page) {
        QStringList names;
        for (const std::string &bytes : shown)
            names << KadText::fromCodePage(bytes, page).simplified();
        return names.join(QStringLiteral("; "));
    };
    EndProgress();
    err_ << kProgram << ": the old tables do not name their code page and hold text beyond ASCII; choose it "
         << "with --code-page N, by the first names as Windows-1252 and as the most likely DOS code page read them:\n";
    for (const int page : {1252, dos}) {
        if (page != 0)
            err_ << "  --code-page " << page << ": " << decoded(page).toStdString() << '\n';
    }
    return Failure;
}

// ------------------------------------------------------------------ reports

// What both report commands check and open before draw makes the PDF: the
// kind, the output (refused before any work when it can never take the
// PDF), the database read-only, the calculation tables, and the user and
// units the settings give the report's head. The PDF is written once it is
// complete.
int CliCommands::WithReport(const Options &o, const ReportDrawing &draw)
{
    if (!o.Positional.isEmpty())
        return Usage(QStringLiteral("%1 takes no file name; use --pdf FILE").arg(o.Command));
    const std::optional<TestKind> kind = kindOf(o.Value("kind"));
    if (!kind)
        return Usage(QStringLiteral("--kind %1 is needed").arg(kindWords()));
    const QString pdf = o.Value("pdf");
    if (pdf.isEmpty())
        return Usage(QStringLiteral("--pdf FILE is needed"));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Fail(QStringLiteral("reports are drawn only when the program runs as kad614-cli"));
    if (const QString refused = OutputRefusal(pdf, o.Database()); !refused.isEmpty())
        return Fail(refused);
    WorkingDatabase working;
    QString why;
    if (const int code = Opened(working.Open(o.Database(), true, why), why); code != Success)
        return code;
    KadReferenceTables tables;
    if (const KadStatus read = tables.Load(); !read.ok())
        return Fail(QString::fromStdString(read.problem().text));
    DBTools::SIPreferred();
    QByteArray bytes;
    if (const int code = draw(working.Manager(), tables, *kind, ReportContext::Current(), bytes); code != Success)
        return code;
    return WriteOutput(pdf, bytes, o.Database());
}

int CliCommands::Report(const Options &o)
{
    bool isNumber = false;
    const int testId = o.Value("test-id").toInt(&isNumber);
    if (!isNumber)
        return Usage(QStringLiteral("--test-id N is needed"));
    return WithReport(o, [&](CKadBDataManager &dm, const KadReferenceTables &tables, TestKind kind,
                             const ReportContext &context, QByteArray &pdf) {
        QString error;
        KadWarnings warnings;
        const bool drawn = TestReportPdf(dm, tables, context, kind, testId, pdf, &error, &warnings);
        // Printed with the command's other warnings, as they are.
        for (const KadProblem &warning : warnings.list())
            log_->show(warning.text, warning.caption, warning.icon);
        return drawn ? Success : Fail(error);
    });
}

int CliCommands::Compare(const Options &o)
{
    const bool byPerson = o.Values.contains(QStringLiteral("person"));
    const bool byGroup = o.Values.contains(QStringLiteral("group"));
    if (byPerson == byGroup)
        return Usage(QStringLiteral("compare needs either --person ID or --group NAME"));
    bool isNumber = true;
    const int personId = byPerson ? o.Value("person").toInt(&isNumber) : -1;
    if (!isNumber)
        return Usage(QStringLiteral("--person takes a person's ID"));
    const QString groupName = o.Value("group");
    return WithReport(o, [&](CKadBDataManager &dm, const KadReferenceTables &tables, TestKind kind,
                             const ReportContext &context, QByteArray &pdf) {
        CKadComparison comparison(kind);
        if (byPerson) {
            if (!dm.FindPersonById(personId))
                return Fail(QStringLiteral("there is no person with the ID %1").arg(personId));
            comparison.CollectPerson(dm, tables.Astrand(), personId);
        } else {
            const CKadGroup *group = nullptr;
            for (const CKadGroup &g : dm.GetGroups())
                if (!group && KadText::toDisplay(g.GetName()) == groupName)
                    group = &g;
            if (!group)
                return Fail(QStringLiteral("there is no group named %1").arg(named(groupName)));
            comparison.CollectGroup(dm, tables.Astrand(), group->GetID());
        }
        if (comparison.Count() == 0)
            return Fail(QString::fromStdString(CKadComparison::NoRowsProblem().text));
        // The first row is the one a comparison window has selected when it
        // opens. Hidden names leave no one selected: the person block then
        // names nobody and shows no one person's result.
        const bool hideNames = o.Has("hide-names");
        CompareReportRequest request =
            byPerson ? CompareReportRequest::Make(comparison, tables.Classes(), CompareReportRequest::OnePerson, 1)
                     : CompareReportRequest::Make(comparison, tables.Classes(), CompareReportRequest::Group, hideNames ? 0 : 1,
                                                  groupName);
        if (hideNames)
            request.Name.clear();
        QString error;
        return ComparisonReportPdf(request, context, hideNames, pdf, &error) ? Success : Fail(error);
    });
}

// ------------------------------------------------------------------ sync

int CliCommands::Sync(const Options &o)
{
    if (o.Positional.size() != 1)
        return Usage(QStringLiteral("sync needs the other database file"));
    const bool import = o.Has("import");
    const bool exportToo = o.Has("export");
    if (!import && !exportToo)
        return Usage(QStringLiteral("sync needs --import or --export"));
    const QString other = o.Positional.first();
    if (sameFile(other, o.Database()))
        return Fail(QStringLiteral("%1 is the database itself").arg(named(other)));

    // Each file is opened for writing only when it receives records, and a
    // file that only gives is opened first: when it cannot be used, the
    // other has not been touched (opening a file for writing brings its
    // tables up to date).
    WorkingDatabase working;
    DatabaseFile otherFile("Temp Kad Database");
    QString why;
    const auto openWorking = [&] { return working.Open(o.Database(), !import, why); };
    const auto openOther = [&] { return otherFile.Open(other, !exportToo, why); };
    if (!(exportToo ? openWorking() && openOther() : openOther() && openWorking()))
        return Fail(why);
    CKadBDataManager target(otherFile.release());
    CKadBDataManager &current = working.Manager();
    if (!log_->empty())
        return Fail(log_->last());

    const KadSync::PersonProgress progress = [this](int g, int G, int p, int P) {
        Progress(KadSync::InfoText(g, G, p, P));
    };
    // All or nothing: a failure, a full disk or the process killed leaves
    // both files as they were.
    KadSync::Added added;
    const bool ok = KadSync::Run(current, target, import, exportToo, progress, &added);
    EndProgress();
    const char *failed = import && exportToo ? "Error while synchronizing!"
                         : import            ? "Error while importing!"
                                             : "Error while exporting!";
    if (!ok || !log_->empty())
        return Fail(QString::fromLatin1(failed) + QLatin1Char(' ') + log_->last());

    // The summary counts what the copies wrote: another program may have
    // written to the files too.
    std::vector<KadSync::SyncSummaryPart> summary;
    if (import)
        summary.push_back({QString::fromStdString(current.GetDatabase()->GetPath()), added.ToCurrent});
    if (exportToo)
        summary.push_back({QString::fromStdString(target.GetDatabase()->GetPath()), added.ToTarget});
    const char *done = import && exportToo ? "Synchronization completed."
                       : import            ? "Import completed."
                                           : "Export completed.";
    out_ << KadSync::SummaryText(QString::fromLatin1(done), summary).toStdString() << '\n';
    return Success;
}
