#pragma once
// A Ui for tests: records every box, file request and input request, and answers each from
// its own queue. An empty queue answers Cancel (boxes), nothing (files, input) or 0 (dialogs).
#include "platform/Ui.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace lfb::test {

struct RecordedBox {
    QWidget* owner;
    std::string title;
    std::string text;
    unsigned style;
    std::string systemReason = {}; // for an error the system reported: its reason
};

struct RecordedInput {
    std::string title;
    std::string prompt;
    std::string initial;
    int limit;
    TextEncoding encoding = TextEncoding::Windows1252; // what the text is in
};

class ScriptedUi final : public Ui {
public:
    ScriptedUi();           // installs itself
    ~ScriptedUi() override; // restores the Ui that was installed before

    // Answers, used in order.
    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> files;
    // The file type chosen with each file that a request with types gets (else its own).
    std::deque<int> fileTypes;
    std::deque<std::optional<std::string>> inputs;
    // Each runs one modal dialog (it may drive the dialog's widgets) and returns its result.
    std::deque<std::function<int(QDialog*)>> dialogs;

    // What was shown.
    std::vector<RecordedBox> boxes;
    std::vector<FileRequest> fileRequests;
    std::vector<RecordedInput> inputRequests;
    int dialogsRun = 0;
    int busyCursorChanges = 0;
    bool busyCursor = false;
    bool frameEnabled = true;
    int flushes = 0;

    // The texts of all boxes, for compact expectations.
    std::vector<std::string> texts() const;

    Answer messageBox(QWidget* owner, const std::string& title, const std::string& text,
                      unsigned style) override;
    void systemErrorBox(QWidget* owner, const std::string& title, const std::string& text,
                        const std::string& reason) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::optional<std::string> inputLine(QWidget* owner, const std::string& title,
                                         const std::string& prompt, const std::string& initial,
                                         int limit) override;
    std::optional<std::string> inputStoredText(QWidget* owner, const std::string& title,
                                               const std::string& prompt,
                                               const std::string& initial, int limit,
                                               TextEncoding encoding) override;
    int runDialog(QDialog* dialog) override;
    void setBusyCursor(bool busy) override;
    void enableFrame(bool enable) override { frameEnabled = enable; }
    void flushPaints(QWidget*) override { ++flushes; }

private:
    Ui* previous_;
};

} // namespace lfb::test
