#include "Notify.h"

#include <QCoreApplication>

#include <cstdio>

namespace Notify {
namespace {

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
Sink *current = &defaultSink;
bool terminating = false;
void (*terminationHandler)() = nullptr;

} // namespace

const std::string &applicationTitle()
{
    static const std::string title = "Korvel 614K Analysis Software";
    return title;
}

void setSink(Sink *s) { current = s ? s : &defaultSink; }
Sink *sink() { return current; }

void show(const std::string &text, Icon icon) { current->show(text, applicationTitle(), icon); }
void show(const std::string &text, const std::string &caption, Icon icon) { current->show(text, caption, icon); }
bool askYesNo(const std::string &text, Icon icon) { return current->askYesNo(text, applicationTitle(), icon); }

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
