#pragma once

#include <string>

// The message-box seam. Every layer reports to the user through these
// functions; the application installs a sink that shows real message boxes,
// tests install a recorder that keeps the texts and answers questions.
// Texts are UTF-8.

namespace Notify {

enum class Icon { None, Information, Warning, Error, Question };

class Sink {
public:
    virtual ~Sink() = default;
    // A message box with one OK button.
    virtual void show(const std::string &text, const std::string &caption, Icon icon) = 0;
    // A Yes/No question with "No" as the default button; true means Yes.
    virtual bool askYesNo(const std::string &text, const std::string &caption, Icon icon) = 0;
};

// The caption of every message box unless a window says otherwise.
const std::string &applicationTitle();

// Installs the sink (not owned); nullptr restores the default sink, which
// writes to standard error and answers every question with No.
void setSink(Sink *sink);
Sink *sink();

void show(const std::string &text, Icon icon = Icon::None);
void show(const std::string &text, const std::string &caption, Icon icon);
bool askYesNo(const std::string &text, Icon icon = Icon::Question);

// "Tell the application to terminate": a lower layer that cannot go on (a
// missing data file, for one) asks for the end of the program. The default
// handler quits the event loop; the flag lets start-up code and tests see it.
void requestTermination();
bool terminationRequested();
void clearTermination();
// Replaces what requestTermination does besides setting the flag (nullptr
// restores the default).
void setTerminationHandler(void (*handler)());

// A message box or dialog runs an event loop of its own, in which timers
// fire while the operation that opened it is only half done. The guard
// installed here is told when one opens and when it has closed (the owner of
// the working database holds its reloads off until the operation returns).
class ModalGuard {
public:
    virtual ~ModalGuard() = default;
    virtual void opened() = 0;
    virtual void closed() = 0;
};
// Installs the guard (not owned); nullptr removes it.
void setModalGuard(ModalGuard *guard);
ModalGuard *modalGuard();

// Tells the guard about one box or dialog for the lifetime of the object.
// Every message of this seam is shown inside one; code that opens a window
// modally by other means holds one around it.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

private:
    ModalGuard *guard_;
};

// Installs a sink for the lifetime of the object and puts the previous one back.
class ScopedSink {
public:
    explicit ScopedSink(Sink *s) : previous_(sink()) { setSink(s); }
    ~ScopedSink() { setSink(previous_); }
    ScopedSink(const ScopedSink &) = delete;
    ScopedSink &operator=(const ScopedSink &) = delete;

private:
    Sink *previous_;
};

} // namespace Notify
