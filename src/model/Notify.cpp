/*
 * Holds the process-wide state behind the message seam: the current sink, the installed modal
 * guard, and the termination flag and handler, all plain globals with no locking. Every show and
 * askYesNo goes through the current sink inside a ModalScope, so the guard hears of each box
 * before it opens and after it closes. Until a sink is set, messages go to standard error and
 * every question is answered No.
 */
#include "Notify.h"

#include <QCoreApplication>

#include <cstdio>

namespace Notify {
namespace {

// Each message becomes one line, "caption: text"; the icon is dropped.
class StderrSink final : public Sink {
public:
    void show(const std::string &text, const std::string &caption, Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    bool askYesNo(const std::string &text, const std::string &caption, Icon) override
    {
        std::fprintf(stderr, "%s: %s [answered No]\n", caption.c_str(), text.c_str());
        return false;
    }
};

StderrSink defaultSink;
// Never null: setSink turns nullptr back into defaultSink, so show and askYesNo call through it
// without a check.
Sink *current = &defaultSink;
bool terminating = false;
void (*terminationHandler)() = nullptr;
ModalGuard *guardInstalled = nullptr;

} // namespace

const std::string &applicationTitle()
{
    static const std::string title = "Korvel 614K Analysis Software";
    return title;
}

void setSink(Sink *s) { current = s ? s : &defaultSink; }
Sink *sink() { return current; }

void setModalGuard(ModalGuard *guard) { guardInstalled = guard; }
ModalGuard *modalGuard() { return guardInstalled; }

ModalScope::ModalScope() : guard_(guardInstalled)
{
    if (guard_)
        guard_->opened();
}

ModalScope::~ModalScope()
{
    // The guard that was told of the opening hears of the closing, even if
    // another was installed meanwhile.
    if (guard_ && guard_ == guardInstalled)
        guard_->closed();
}

void show(const std::string &text, Icon icon) { show(text, applicationTitle(), icon); }
void show(const std::string &text, const std::string &caption, Icon icon)
{
    const ModalScope scope;
    current->show(text, caption, icon);
}
bool askYesNo(const std::string &text, Icon icon)
{
    const ModalScope scope;
    return current->askYesNo(text, applicationTitle(), icon);
}

// Sets the flag first, so a handler, or code running after the event loop returns, finds it set;
// with no handler and no application object, only the flag changes.
void requestTermination()
{
    terminating = true;
    if (terminationHandler)
        terminationHandler();
    else if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

bool terminationRequested() { return terminating; }
void clearTermination() { terminating = false; }
void setTerminationHandler(void (*handler)()) { terminationHandler = handler; }

} // namespace Notify
