#include "WindowState.h"

#include "AppPaths.h"
#include "WindowIni.h"

#include <QDir>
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

// The browser's parts, found by name so that the window need not expose them.
QSplitter *splitterOf(const QMainWindow &w) { return w.findChild<QSplitter *>(QStringLiteral("BrowserSplitter")); }
QHeaderView *headerOf(const QMainWindow &w)
{
    const auto *list = w.findChild<QTreeView *>(QStringLiteral("ContentsDrawTree"));
    return list ? list->header() : nullptr;
}

} // namespace

QString file() { return AppPaths::windowStateFile(); }

bool Save(const QMainWindow &window)
{
    const QString path = WindowIni::usable();
    if (path.isEmpty() || !QDir().mkpath(AppPaths::configDir()))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(geometryKey, window.saveGeometry());
    if (const QSplitter *s = splitterOf(window))
        ini.setValue(splitterKey, s->saveState());
    // Widths only: the sort column and direction belong to each run.
    if (const QHeaderView *h = headerOf(window)) {
        QStringList widths;
        for (int i = 0; i < h->count(); ++i)
            widths << QString::number(h->sectionSize(i));
        ini.setValue(columnsKey, widths);
    }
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
        for (int i = 0; i < widths.size() && i < h->count(); ++i) {
            bool ok = false;
            const int w = widths[i].toInt(&ok);
            // A width that would hide a column or outgrow any screen is left out.
            if (ok && w >= h->minimumSectionSize() && w <= 10000)
                h->resizeSection(i, w);
        }
    }
}

} // namespace WindowState
