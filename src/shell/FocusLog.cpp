#include "shell/FocusLog.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextStream>
#include <QWindow>
#include <QWidget>

namespace lfb {
namespace {

QString Quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// A widget's class without its namespace, e.g. "TTopicListBox".
QString ClassOf(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("-");
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString Numbers(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

FocusLog::FocusLog(QMdiArea* area, const QString& path) : QObject(area), area_(area), file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    connect(qApp, &QApplication::focusChanged, this, &FocusLog::note);
    connect(area_, &QMdiArea::subWindowActivated, this, &FocusLog::note);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusLog::note);
    qApp->installEventFilter(this);
    note();
}

QString FocusLog::Describe() const {
    const QWidget* window = QApplication::activeWindow();
    const QMdiSubWindow* child = area_->activeSubWindow();
    const QWidget* childWidget = child ? child->widget() : nullptr;
    const QRect place = child ? child->geometry() : QRect();
    const QSize area = area_->viewport()->size();
    const QWidget* focus = QApplication::focusWidget();
    // Where the focused widget is on the screen, for a test that points at it.
    const QRect focusAt =
        focus ? QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()) : QRect();
    return QStringLiteral("window=%1 top=%2 child=%3 focus=%4 geometry=%5 area=%6,%7 focusAt=%8")
        .arg(Quoted(window ? window->windowTitle() : QString()), ClassOf(window),
             Quoted(childWidget ? childWidget->windowTitle() : QString()), ClassOf(focus),
             Numbers(place))
        .arg(area.width())
        .arg(area.height())
        .arg(Numbers(focusAt));
}

bool FocusLog::eventFilter(QObject* watched, QEvent* event) {
    // Children moved or resized (Tile, Cascade, a new child) change the line too.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        qobject_cast<QMdiSubWindow*>(watched))
        QMetaObject::invokeMethod(this, &FocusLog::note, Qt::QueuedConnection);
    return false;
}

FocusLog* FocusLog::FromEnvironment(QMdiArea* area) {
    const QString path = qEnvironmentVariable(kFocusLogVariable);
    if (path.isEmpty() || !area)
        return nullptr;
    auto* log = new FocusLog(area, path);
    if (log->IsOpen())
        return log;
    delete log;
    return nullptr;
}

void FocusLog::note() {
    const QString line = Describe();
    if (line == last_)
        return;
    last_ = line;
    QTextStream(&file_) << line << '\n';
    file_.flush();
}

} // namespace lfb
