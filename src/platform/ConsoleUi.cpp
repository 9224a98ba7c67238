#include "platform/ConsoleUi.h"

namespace lfb {

Answer ConsoleUi::messageBox(QWidget*, const std::string& title, const std::string& text,
                             unsigned style) {
    const bool question = style == box::YesNoCancel || style == box::YesNo;
    const std::string line = title + ": " + text + "\n";
    const std::string shown = shown_ ? shown_(line) : line;
    std::fwrite(shown.data(), 1, shown.size(), out_);
    if (!question)
        return Answer::Ok;
    switch (policy_) {
    case Policy::Yes:
        std::fprintf(out_, "(answered Yes)\n");
        return Answer::Yes;
    case Policy::No:
        std::fprintf(out_, "(answered No)\n");
        return Answer::No;
    case Policy::Refuse:
        break;
    }
    std::fprintf(out_, "(a question needs --yes or --no; refused)\n");
    return Answer::Cancel;
}

void ConsoleUi::systemErrorBox(QWidget* owner, const std::string& title, const std::string& text,
                               const std::string& reason) {
    messageBox(owner, title, reason.empty() ? text : text + "\n" + reason, box::Error);
}

} // namespace lfb
