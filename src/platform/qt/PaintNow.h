#pragma once
// For windows shown while the program works on without returning to the event loop (the
// help generation's progress box): showing a window only asks the window system to map it;
// it can be painted once the server has exposed it. ShowAndPaintNow waits for that (at most
// a moment, taking no user input) and paints it, in front.
class QWidget;

namespace lfb {

void ShowAndPaintNow(QWidget* window);

} // namespace lfb
