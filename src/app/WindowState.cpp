/*
 * Keeps the main window's geometry, splitter state and column widths, and the tree's open groups
 * and selected node, in the one INI file that WindowIni::usable names. Every reader and writer
 * returns early when that name is empty. The splitter and column header are found by object name,
 * so a part that is absent is skipped on save and on restore. Tree state is stored with the key of
 * its database, and LoadTree gives it back only for that same key.
 */
#include "WindowState.h"

#include "AppPaths.h"
#include "WindowIni.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

namespace WindowState {
namespace {

const QString geometryKey = QStringLiteral("MainWindow/Geometry");
const QString splitterKey = QStringLiteral("MainWindow/Splitter");
const QString columnsKey = QStringLiteral("MainWindow/Columns");
const QString treeDatabaseKey = QStringLiteral("Tree/Database");
const QString treeExpandedKey = QStringLiteral("Tree/ExpandedGroups");
const QString treeSelectedKey = QStringLiteral("Tree/Selected");

// The selected node as written: "root", "container", "group 12", "person 7".
const char *const nodeWords[] = {"root", "group", "person", "container"};

// The browser's parts, found by name so that the window need not expose them.
QSplitter *splitterOf(const QMainWindow &w) { return w.findChild<QSplitter *>(QStringLiteral("BrowserSplitter")); }
QHeaderView *headerOf(const QMainWindow &w)
{
    // The widths belong to the header of the tree view named ContentsDrawTree; when that view is
    // absent this is null, and Save and Restore skip the widths.
    const auto *list = w.findChild<QTreeView *>(QStringLiteral("ContentsDrawTree"));
    return list ? list->header() : nullptr;
}

} // namespace

QString file() { return AppPaths::windowStateFile(); }

bool Save(const QMainWindow &window)
{
    // With no usable file name, or a configuration directory that cannot be made, the save ends
    // before anything is written.
    const QString path = WindowIni::usable();
    if (path.isEmpty() || !QDir().mkpath(AppPaths::configDir()))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(geometryKey, window.saveGeometry());
    if (const QSplitter *s = splitterOf(window))
        ini.setValue(splitterKey, s->saveState());
    // Widths only: the sort column and direction belong to each run.
    if (const QHeaderView *h = headerOf(window)) {
        // Each width is stored as a decimal string, one per header section; for example, three
        // columns of 120, 80 and 200 pixels are stored as that list.
        QStringList widths;
        for (int i = 0; i < h->count(); ++i)
            widths << QString::number(h->sectionSize(i));
        ini.setValue(columnsKey, widths);
    }
    // Syncing before the status is read makes the returned status cover the write itself.
    ini.sync();
    WindowIni::written(path);
    return ini.status() == QSettings::NoError;
}

bool HasSavedGeometry()
{
    const QString path = WindowIni::usable();
    if (path.isEmpty())
        return false;
    const QSettings ini(path, QSettings::IniFormat);
    return ini.status() == QSettings::NoError && !ini.value(geometryKey).toByteArray().isEmpty();
}

void Restore(QMainWindow &window)
{
    const QString path = WindowIni::usable();
    if (path.isEmpty())
        return;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return;
    // Each part is restored on its own, and an absent or empty value leaves that part as it was.
    const QByteArray geometry = ini.value(geometryKey).toByteArray();
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    if (QSplitter *s = splitterOf(window)) {
        const QByteArray state = ini.value(splitterKey).toByteArray();
        if (!state.isEmpty())
            s->restoreState(state);
    }
    if (QHeaderView *h = headerOf(window)) {
        const QStringList widths = ini.value(columnsKey).toStringList();
        // Widths are applied by position, and only as far as both the stored list and the current
        // header reach, so a header with more or fewer columns takes the overlapping ones.
        for (int i = 0; i < widths.size() && i < h->count(); ++i) {
            bool ok = false;
            const int w = widths[i].toInt(&ok);
            // A width that would hide a column or outgrow any screen is left out.
            if (ok && w >= h->minimumSectionSize() && w <= 10000)
                h->resizeSection(i, w);
        }
    }
}

QString DatabaseKey(const QString &databasePath)
{
    // canonicalFilePath is empty for a file that does not exist, and the cleaned path is used
    // then; for example, /data/../data/kad.db becomes /data/kad.db.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(databasePath) : canonical;
}

bool SaveTree(const TreeState &state)
{
    const QString path = WindowIni::usable();
    if (path.isEmpty() || !QDir().mkpath(AppPaths::configDir()))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(treeDatabaseKey, DatabaseKey(state.Database));
    QStringList ids;
    for (int id : state.ExpandedGroups)
        ids << QString::number(id);
    // The IDs become one space-separated string; for example, {3, 12} is stored as 3 12.
    ini.setValue(treeExpandedKey, ids.join(QLatin1Char(' ')));
    // nodeWords is indexed by the enum value, so its order must match Root, Group, Person,
    // Container; only Group and Person append their ID, as in person 7.
    QString selected = QString::fromLatin1(nodeWords[state.Selected]);
    if (state.Selected == TreeState::Group || state.Selected == TreeState::Person)
        selected += QLatin1Char(' ') + QString::number(state.SelectedId);
    ini.setValue(treeSelectedKey, selected);
    ini.sync();
    WindowIni::written(path);
    return ini.status() == QSettings::NoError;
}

std::optional<TreeState> LoadTree(const QString &databasePath)
{
    const QString path = WindowIni::usable();
    if (path.isEmpty())
        return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return std::nullopt;
    const QString database = ini.value(treeDatabaseKey).toString();
    if (database.isEmpty() || database != DatabaseKey(databasePath))
        return std::nullopt;
    TreeState state;
    state.Database = database;
    // IDs that are not numbers are left out; a group that is gone finds no
    // node and opens nothing.
    for (const QString &word : ini.value(treeExpandedKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = word.toInt(&ok);
        if (ok)
            state.ExpandedGroups << id;
    }
    const QStringList selected = ini.value(treeSelectedKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A node matches when its word equals the first stored word. Group and Person also need
    // exactly one numeric second word, or ok stays false. For example, group x leaves Selected at
    // Root with ID -1, while container needs no ID and keeps -1.
    for (int n = TreeState::Root; n <= TreeState::Container; ++n) {
        if (selected.isEmpty() || selected[0] != QLatin1String(nodeWords[n]))
            continue;
        const auto node = static_cast<TreeState::Node>(n);
        const bool withId = node == TreeState::Group || node == TreeState::Person;
        bool ok = !withId;
        const int id = withId && selected.size() == 2 ? selected[1].toInt(&ok) : -1;
        if (ok) {
            state.Selected = node;
            state.SelectedId = id;
        }
    }
    return state;
}

} // namespace WindowState
