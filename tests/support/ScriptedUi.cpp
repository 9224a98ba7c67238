/*
 * Plays the user's part from queues that a test fills beforehand. Box, file and input calls record
 * the request before they take an answer, so it is on record even when the queue is empty.
 * systemErrorBox and inputStoredText go through messageBox and inputLine, then complete the record
 * just appended. Nested objects must end in reverse order, as each one reinstalls the Ui it
 * replaced.
 */
#include "ScriptedUi.h"

namespace lfb::test {

ScriptedUi::ScriptedUi() : previous_(installUi(this)) {}

ScriptedUi::~ScriptedUi() {
    installUi(previous_);
}

std::vector<std::string> ScriptedUi::texts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes)
        out.push_back(b.text);
    return out;
}

Answer ScriptedUi::messageBox(QWidget* owner, const std::string& title, const std::string& text,
                              unsigned style) {
    boxes.push_back({owner, title, text, style});
    // The whole style is compared: just these two get Cancel by default, other styles get Ok.
    if (answers.empty())
        return (style == box::YesNoCancel || style == box::YesNo) ? Answer::Cancel : Answer::Ok;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedUi::systemErrorBox(QWidget* owner, const std::string& title, const std::string& text,
                                const std::string& reason) {
    // This takes an entry from answers as well, so a test that queues answers must count the error
    // boxes.
    messageBox(owner, title, text, box::Error);
    boxes.back().systemReason = reason;
}

std::optional<std::string> ScriptedUi::chooseFile(const FileRequest& request) {
    fileRequests.push_back(request);
    // With "a" and "b" queued and an accept that refuses "a", both are popped and "b" is returned.
    // A queued nullopt is a cancelled dialog and ends the loop without asking accept.
    while (!files.empty()) {
        auto choice = files.front();
        files.pop_front();
        // A rejected name keeps the dialog open: the next queued name is offered.
        if (!choice || !request.accept || request.accept(*choice)) {
            // A file type is used up only by an accepted name, not by the rejected ones before it.
            if (choice && request.chosenType) {
                *request.chosenType = fileTypes.empty() ? request.type : fileTypes.front();
                if (!fileTypes.empty())
                    fileTypes.pop_front();
            }
            return choice;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ScriptedUi::inputLine(QWidget*, const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial, int limit) {
    inputRequests.push_back({title, prompt, initial, limit});
    if (inputs.empty())
        return std::nullopt;
    auto text = inputs.front();
    inputs.pop_front();
    // The limit counts bytes: 3 cuts "abcd" to "abc". A negative limit cuts nothing.
    if (text && limit >= 0 && static_cast<int>(text->size()) > limit)
        text->resize(limit);
    return text;
}

std::optional<std::string> ScriptedUi::inputStoredText(QWidget* owner, const std::string& title,
                                                       const std::string& prompt,
                                                       const std::string& initial, int limit,
                                                       TextEncoding encoding) {
    std::optional<std::string> text = inputLine(owner, title, prompt, initial, limit);
    inputRequests.back().encoding = encoding;
    return text;
}

int ScriptedUi::runDialog(QDialog* dialog) {
    ++dialogsRun;
    if (dialogs.empty())
        return 0;
    // The entry leaves the queue before it runs, so a dialog opened from inside it takes the next
    // one.
    auto run = std::move(dialogs.front());
    dialogs.pop_front();
    return run(dialog);
}

void ScriptedUi::setBusyCursor(bool busy) {
    busyCursor = busy;
    ++busyCursorChanges;
}

} // namespace lfb::test
