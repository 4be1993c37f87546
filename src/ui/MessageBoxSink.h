#pragma once

#include "Notify.h"

// Shows the program's messages in real message boxes.
class MessageBoxSink final : public Notify::Sink {
public:
    void show(const std::string &text, const std::string &caption, Notify::Icon icon) override;
    bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override;
};
