/*
 * Keeps the window that registered last in a weak pointer. Forwards its handlers, or empty ones on
 * release, to the registrar the caller passes in.
 */
#include "ReportHandlers.h"

#include <QObject>
#include <QPointer>

namespace ReportHandlers {

namespace {
QPointer<const QObject> &current()
{
    // A QPointer, so a destroyed owner reads as null rather than as a stale address.
    static QPointer<const QObject> owner;
    return owner;
}
} // namespace

void Register(const Registrar &registrar, const QObject *owner, PrintHandler print, ExportHandler exportData)
{
    if (!registrar)
        return;
    current() = owner;
    registrar(std::move(print), std::move(exportData));
}

void Release(const Registrar &registrar, const QObject *owner)
{
    if (!registrar || current() != owner)
        return;
    current() = nullptr;
    registrar({}, {});
}

const QObject *CurrentOwner() { return current().data(); }

} // namespace ReportHandlers
