#include "platform/Ui.h"

namespace lfb {
namespace {

class SilentUi final : public Ui {
public:
    Answer messageBox(QWidget*, const std::string&, const std::string&, unsigned) override {
        return Answer::Cancel;
    }
    std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }
    std::optional<std::string> inputLine(QWidget*, const std::string&, const std::string&,
                                         const std::string&, int) override {
        return std::nullopt;
    }
    int runDialog(QDialog*) override { return 0; }
    void setBusyCursor(bool) override {}
    void enableFrame(bool) override {}
    void flushPaints(QWidget*) override {}
};

SilentUi silent;
Ui* current = &silent;

} // namespace

Ui& ui() { return *current; }

Ui* installUi(Ui* u) {
    Ui* previous = current == &silent ? nullptr : current;
    current = u ? u : &silent;
    return previous;
}

} // namespace lfb
