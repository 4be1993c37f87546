#include "ReportCommands.h"

#include "DialogRunner.h"
#include "FileDialogs.h"
#include "Kadbdatamanager.h"
#include "Notify.h"
#include "PagedOutput.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ReportCommands {

namespace {

struct Registered {
    QPointer<QObject> Owner;
    Actions Handlers;
    QMetaObject::Connection Gone;
};

Registered &registered()
{
    static Registered r;
    return r;
}

std::function<void()> &listener()
{
    static std::function<void()> l;
    return l;
}

void changed()
{
    if (listener())
        listener()();
}

void clear()
{
    QObject::disconnect(registered().Gone);
    registered() = {};
}

} // namespace

const char *NoPrinterText() { return "Cannot find default printer. Report printing aborted."; }

bool Print(const KadReport::Document &doc)
{
    std::unique_ptr<PagedOutput::Target> target = PagedOutput::defaultPrinter(doc.Title);
    if (!target) {
        Notify::show(NoPrinterText(), Notify::Icon::Warning);
        return false;
    }
    QString error;
    if (!KadReport::Render(doc, *target->device(), &error) || !target->finish()) {
        Notify::show(("Report printing failed. " + error).trimmed().toStdString(), Notify::Icon::Error);
        return false;
    }
    return true;
}

static QSize PreviewSize(const QWidget *parent)
{
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {800, 1000};
    const QRect available = screen->availableGeometry();
    const int height = available.height() * 9 / 10;
    // An A4 page is 1.41 times as high as wide; beside it the tool bar and
    // the frame take a little room.
    const int width = std::min(available.width() * 9 / 10, height * 3 / 4 + 80);
    return {width, height};
}

int Preview(QWidget *parent, const KadReport::Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    // The preview's print button prints where Print does.
    PagedOutput::useChosenPrinter(printer);
    printer.setDocName(doc.Title);
    // The window it belongs to owns the dialog, and only the window: the
    // user may close that window while the preview is open, and the window
    // then takes the dialog with it. Otherwise it goes here.
    QPointer<QPrintPreviewDialog> dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setWindowTitle(QStringLiteral("Print Preview - ") + doc.Title);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [&doc](QPrinter *p) { KadReport::Render(doc, *p); });
    // The preview lays its pages out when it is shown; a test's handler gets
    // them laid out as well.
    QPointer<QPrintPreviewWidget> view = dialog->findChild<QPrintPreviewWidget *>();
    // Large enough to read a page: most of the screen's height, a page's
    // width that fits the window.
    dialog->resize(PreviewSize(parent));
    // The page at the window's width; through the dialog's own "Fit width"
    // button where it has one, so that its tool bar shows the choice.
    if (auto *fitWidth = dialog->findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    if (view) {
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        view->updatePreview();
    }
    int pages = view ? view->pageCount() : 0;
    DialogRunner::exec(*dialog);
    if (view)
        pages = view->pageCount();
    delete dialog.data();
    return pages;
}

bool SaveAsPdf(QWidget *parent, const KadReport::Document &doc, const QString &proposedName)
{
    const QString name = proposedName.isEmpty() ? doc.Title : proposedName;
    const QString path = FileDialogs::getSaveFileNameOfKind(parent, QStringLiteral("pdf"),
                                                            QStringLiteral("Save Report as PDF"),
                                                            name + QStringLiteral(".pdf"),
                                                            QStringLiteral("PDF document (*.pdf)"));
    if (path.isEmpty())
        return false;
    // Never over the open database, whatever name the file is chosen by.
    const CKadDatabase_BDE *db = CKadBDataManager::Instance().GetDatabase();
    const QString database = db ? QString::fromStdString(db->GetPath()) : QString();
    QString error;
    if (!KadReport::WritePdf(doc, path, &error, database)) {
        Notify::show(("Cannot save the report as " + path + ". " + error).toStdString(), Notify::Icon::Error);
        return false;
    }
    return true;
}

void AddContextActions(QWidget *window, const Actions &actions)
{
    const struct {
        const char *Name, *Caption;
        std::function<void()> Run;
    } items[] = {{"PrintReportAction", "Print", actions.Print},
                 {"PrintPreviewAction", "Print Preview...", actions.Preview},
                 {"SaveReportAsPdfAction", "Save as PDF...", actions.SaveAsPdf}};
    for (const auto &item : items) {
        auto *a = new QAction(QString::fromLatin1(item.Caption), window);
        a->setObjectName(QString::fromLatin1(item.Name));
        QObject::connect(a, &QAction::triggered, window, item.Run);
        window->addAction(a);
    }
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SetActive(QObject *owner, const Actions &actions)
{
    clear();
    if (!owner) {
        changed();
        return;
    }
    registered().Owner = owner;
    registered().Handlers = actions;
    // A window destroyed without being closed (with its owner) takes its
    // actions along.
    registered().Gone = QObject::connect(owner, &QObject::destroyed, owner, [] {
        clear();
        changed();
    });
    changed();
}

void Release(const QObject *owner)
{
    if (!owner || registered().Owner != owner)
        return;
    clear();
    changed();
}

Actions Active() { return registered().Owner ? registered().Handlers : Actions{}; }

const QObject *ActiveOwner() { return registered().Owner.data(); }

void SetListener(std::function<void()> l) { listener() = std::move(l); }

} // namespace ReportCommands
