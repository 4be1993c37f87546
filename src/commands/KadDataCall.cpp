#include "KadDataCall.h"

void KadDataCall::show(const std::string &text, const std::string &caption, Notify::Icon icon)
{
    // The program's own caption is the problem's default; another is kept.
    into_.add(KadProblem{text, icon, caption == Notify::applicationTitle() ? std::string() : caption});
}

bool KadDataCall::askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon)
{
    if (!previous_)
        return false;
    const Notify::ModalScope scope;
    return previous_->askYesNo(text, caption, icon);
}
