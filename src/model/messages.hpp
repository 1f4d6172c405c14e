// How the core speaks to the user. The core never shows anything itself:
// a front end implements Messages (a message box, stderr, a test recorder),
// and a message that ends a command travels as a CommandError carrying the
// exact text. The model keeps whatever was filled before the error.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kavrin {

class Messages {
public:
    virtual ~Messages() = default;
    // A message that does not end the command (a warning).
    virtual void Show(const std::string& text) = 0;
    // A message that only tells what was done (oxidation numbers assigned):
    // a front end may show it more quietly than a warning.
    virtual void Inform(const std::string& text) { Show(text); }
};

// A message that ends the command that met it.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

// Ends the current command with the given message.
[[noreturn]] inline void Fail(const std::string& text) { throw CommandError(text); }

// Keeps every message shown, for tests and batch runs.
class RecordedMessages : public Messages {
public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

}  // namespace kavrin
