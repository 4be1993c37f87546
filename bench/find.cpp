// Find Person in the main window over a large file: each key typed into the
// find field filters the tree of 200 groups and 20,000 persons and is laid
// out and painted before the next.
//
// Writes 20,000 persons with names of Finnish, Polish, Danish and German
// syllables (accents included), starts the main window on the file, opens
// the find field with its Edit menu item and types words into the focused
// field key by key, then takes them back with Backspace, several rounds.
// Each keystroke is timed from the key event to the end of the paint it
// caused. Checks that the tree shows exactly the persons whose names hold
// the typed text. The last line is
//   find ms per keystroke p99 = <ms>
// Runs headless (QT_QPA_PLATFORM=offscreen unless set). With --smoke: 40
// persons, one word, one round. With KAD_BENCH_VERBOSE set, each keystroke
// over 60 ms is named with the count of persons it left in sight.
//
//   bench_find [--smoke] [directory]     (default: a temporary directory)

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "AppPaths.h"
#include "KadSearchText.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Settings.h"
#include "Tablelayout.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Size {
    int groups;
    int persons;
    int rounds;
    std::vector<const char *> words;
};

const char *const kFirst[] = {"Aino", "Łukasz", "Mette", "Jürgen", "Pekka", "Zofia", "Søren", "Anna", "Jan", "Eija"};
const char *const kStart[] = {"Mäki", "Łuka", "Øster", "Berg", "Virta", "Nowa", "Kowal", "Schrö", "Lahti", "Häm"};
const char *const kMiddle[] = {"", "la", "ko", "ga", "sie", "der", "ri", "ar"};
const char *const kEnd[] = {"nen", "sz", "aard", "k", "ski", "man", "lä", "ström", "wicz", "o"};

QString lastName(int i)
{
    return QString::fromUtf8(kStart[i % 10]) + QString::fromUtf8(kMiddle[(i / 10) % 8])
           + QString::fromUtf8(kEnd[(i / 80) % 10]);
}
QString firstName(int i) { return QString::fromUtf8(kFirst[(i * 7) % 10]); }

void key(QWidget *to, int k, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &up);
}

// Persons the tree shows (their group shown) and the count of those that
// should be shown.
int shownPersons(KADDBTreeView &tree)
{
    int n = 0;
    QTreeWidgetItem *root = tree.RootNode();
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *g = root->child(i);
        if (g->isHidden())
            continue;
        for (int j = 0; j < g->childCount(); ++j)
            n += g->child(j)->isHidden() ? 0 : 1;
    }
    return n;
}
int expectedPersons(const QString &typed, int persons)
{
    const QString q = KadSearchText::fold(typed);
    int n = 0;
    for (int i = 1; i <= persons; ++i)
        n += KadSearchText::fold(lastName(i)).contains(q) || KadSearchText::fold(firstName(i)).contains(q) ? 1 : 0;
    return n;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = takeSmoke(argc, argv);
    const Size size = smoke ? Size{4, 40, 1, {"maki"}}
                            : Size{200, 20000, 3, {"makinen", "lukasz", "oster", "berg", "strom", "jurgen"}};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    AppPaths::setProgramDir(dir);
    AppPaths::setDataHome(dir);
    AppPaths::setConfigDir(dir);
    const std::string path = (dir + QStringLiteral("/bench_find.s3db")).toStdString();
    std::remove(path.c_str());
    QFile::remove(AppPaths::testContainerFile());

    {
        auto file = std::make_unique<CKadDatabase_BDE>("setup");
        if (!file->Open(path))
            return 1;
        CKadBDataManager creates(std::move(file)); // creates the tables
    }
    {
        sqlite3 *db = nullptr;
        check(sqlite3_open(path.c_str(), &db), db, "open");
        exec(db, "BEGIN");
        sqlite3_stmt *g = nullptr, *p = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO Groups (ID, Name, Created) VALUES (?, ?, ?)", -1, &g, nullptr), db,
              "groups");
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth, Height, "
                                 "Weight, Created) VALUES (?, ?, ?, ?, 'F', 30000.0, 170, 65000, ?)",
                                 -1, &p, nullptr),
              db, "persons");
        for (int i = 1; i <= size.groups; ++i) {
            const std::string name = "Group " + std::to_string(i);
            sqlite3_bind_int(g, 1, i);
            sqlite3_bind_text(g, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(g, 3, 45000.5 + i);
            check(sqlite3_step(g), db, "group");
            sqlite3_reset(g);
        }
        for (int i = 1; i <= size.persons; ++i) {
            const std::string last = KadText::fromDisplay(lastName(i));
            const std::string first = KadText::fromDisplay(firstName(i));
            sqlite3_bind_int(p, 1, i);
            sqlite3_bind_text(p, 2, last.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(p, 3, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(p, 4, (i - 1) % size.groups + 1);
            sqlite3_bind_double(p, 5, 45000.0 + i / 100.0);
            check(sqlite3_step(p), db, "person");
            sqlite3_reset(p);
        }
        sqlite3_finalize(g);
        sqlite3_finalize(p);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }

    if (!bench::installProgram(dir, path))
        return 2;

    TMainForm form;
    if (!form.StartupSucceeded() || CKadBDataManager::Instance().PersonCount() != size.persons)
        return 3;
    form.resize(1200, 800);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    KADDBTreeView &tree = *form.Browser()->Tree();
    QAction *find = form.findChild<QAction *>(QStringLiteral("FindPersonItem"));
    if (!find)
        return 4;

    const bool verbose = qEnvironmentVariableIsSet("KAD_BENCH_VERBOSE");
    std::vector<double> keystrokes;
    for (int round = 0; round < size.rounds; ++round) {
        for (const char *word : size.words) {
            find->trigger();
            QWidget *field = QApplication::focusWidget() ? QApplication::focusWidget() : form.Browser()->FindEdit;
            if (field != form.Browser()->FindEdit)
                return 5;
            const QString w = QString::fromLatin1(word);
            for (qsizetype i = 0; i < w.size(); ++i) {
                const auto t0 = Clock::now();
                key(field, Qt::Key_A + (w[i].unicode() - 'a'), w.mid(i, 1));
                QApplication::processEvents(); // layout and paint
                keystrokes.push_back(msSince(t0));
                if (verbose && keystrokes.back() > 60)
                    std::printf("  slow: '%s' %.1f ms, %d shown\n", w.left(i + 1).toUtf8().constData(),
                                keystrokes.back(), shownPersons(tree));
                if (round == 0 && shownPersons(tree) != expectedPersons(w.left(i + 1), size.persons)) {
                    std::fprintf(stderr, "after '%s' the tree shows %d persons, not %d\n",
                                 w.left(i + 1).toUtf8().constData(), shownPersons(tree),
                                 expectedPersons(w.left(i + 1), size.persons));
                    return 6;
                }
            }
            for (qsizetype i = w.size(); i > 0; --i) {
                const auto t0 = Clock::now();
                key(field, Qt::Key_Backspace, QString());
                QApplication::processEvents();
                keystrokes.push_back(msSince(t0));
                if (verbose && keystrokes.back() > 60)
                    std::printf("  slow: backspace to '%s' %.1f ms\n", w.left(i - 1).toUtf8().constData(),
                                keystrokes.back());
            }
            key(field, Qt::Key_Escape, QString());
            QApplication::processEvents();
            if (tree.Finding() || shownPersons(tree) != size.persons)
                return 7;
        }
    }

    std::printf("find in %d groups, %d persons: %zu keystrokes (typed and taken back)\n", size.groups, size.persons,
                keystrokes.size());
    std::printf("  p50 %.2f ms, max %.2f ms\n", percentile(keystrokes, 0.5), percentile(keystrokes, 1.0));
    std::printf("find ms per keystroke p99 = %.2f\n", percentile(keystrokes, 0.99));
    return 0;
}
