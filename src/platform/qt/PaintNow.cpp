#include "platform/qt/PaintNow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

namespace lfb {
namespace {

constexpr int kExposeWaitMs = 1000;

} // namespace

void ShowAndPaintNow(QWidget* window) {
    window->show();
    window->raise();
    const QWindow* handle = window->windowHandle();
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (handle && !handle->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kExposeWaitMs / 10);
    window->repaint();
}

} // namespace lfb
