#pragma once
// The Ui of the command-line tool: boxes go to standard error, questions are answered by the
// command line (--yes / --no) and refused without one; nothing is ever interactive.
#include "platform/Ui.h"

#include <cstdio>
#include <functional>
#include <string_view>

namespace lfb {

class ConsoleUi final : public Ui {
public:
    enum class Policy { Refuse, Yes, No };
    // Messages are UTF-8; the terminal may want them in its own encoding.
    using Shown = std::function<std::string(std::string_view)>;

    explicit ConsoleUi(Policy policy, std::FILE* out = stderr, Shown shown = {})
        : policy_(policy), out_(out), shown_(std::move(shown)) {}

    Answer messageBox(QWidget* owner, const std::string& title, const std::string& text,
                      unsigned style) override;
    // The text, then the system's reason on a line of its own.
    void systemErrorBox(QWidget* owner, const std::string& title, const std::string& text,
                        const std::string& reason) override;
    std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
    std::optional<std::string> inputLine(QWidget*, const std::string&, const std::string&,
                                         const std::string&, int) override {
        return std::nullopt;
    }
    int runDialog(QDialog*) override { return 0; }
    void setBusyCursor(bool) override {}
    void enableFrame(bool) override {}
    void flushPaints(QWidget*) override {}

private:
    Policy policy_;
    std::FILE* out_;
    Shown shown_; // none: the bytes as they are
};

} // namespace lfb
