/*
 * A Notify::Sink for tests that appends every show and askYesNo call to messages in call order,
 * with question telling the two apart. askYesNo pops its answer from the front of answers and
 * gives false once that is empty. scope_ is built with this object and, being declared last, is
 * destroyed before messages and answers.
 */
#pragma once

#include "Notify.h"

#include <deque>
#include <string>
#include <vector>

// Message-box seam for tests: records every text and answers questions from a
// script (No once the script is used up).
class RecordingSink : public Notify::Sink {
public:
    struct Message {
        std::string text;
        std::string caption;
        Notify::Icon icon;
        bool question;
    };

    RecordingSink() : scope_(this) {}

    void show(const std::string &text, const std::string &caption, Notify::Icon icon) override
    {
        messages.push_back({text, caption, icon, false});
    }
    bool askYesNo(const std::string &text, const std::string &caption, Notify::Icon icon) override
    {
        messages.push_back({text, caption, icon, true});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &m : messages)
            out.push_back(m.text);
        return out;
    }
    bool saw(const std::string &text) const
    {
        for (const auto &m : messages)
            if (m.text == text)
                return true;
        return false;
    }

    std::vector<Message> messages;
    std::deque<bool> answers;

private:
    Notify::ScopedSink scope_;
};
