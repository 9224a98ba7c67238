#pragma once
// The modeless "LeafBooks Help Creation" dialog shown while the help files are written: two
// centred lines, what is being done (102) above the file or topic it is done to (103).
#include "helpgen/HelpProgress.h"

#include <QDialog>

class QLabel;

namespace lfb {

inline constexpr const char* kHelpProgressResource = "HELPPROGRESS";

class THelpProgressDialog final : public QDialog, public HelpProgress {
    Q_OBJECT
public:
    static constexpr int kStepLineId = 102;
    static constexpr int kDetailLineId = 103;

    explicit THelpProgressDialog(QWidget* owner);

    // Shows the window (at once, without waiting for the event loop). False when it could
    // not be made.
    bool Create();

    void SetStep(const std::string& text) override;
    void SetDetail(const std::string& text) override;

    QLabel* StepLine() const { return step_; }
    QLabel* DetailLine() const { return detail_; }

private:
    void Refresh(QLabel* line);

    QLabel* step_ = nullptr;
    QLabel* detail_ = nullptr;
};

} // namespace lfb
