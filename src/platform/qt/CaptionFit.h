#pragma once
// A dialog or box narrower than its caption has the caption cut by the window manager
// ("Insert a Ju...eference"). These widen a window, where the screen has room, until its
// caption fits beside the caption bar's icon and buttons.
class QMessageBox;
class QWidget;

namespace lfb {

// The pixels the window lacks for its caption (0 when it fits), bounded by the screen.
int CaptionShortfall(const QWidget& window);
// A dialog: a laid-out one gets a minimum width; one laid out by hand (children placed, often
// of fixed size) is widened with its contents kept centred.
void FitCaption(QWidget& dialog);
// A message box (laid out by itself): a minimum width that holds the caption.
void FitCaption(QMessageBox& box);

} // namespace lfb
