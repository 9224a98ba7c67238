#pragma once
// A record of where the keyboard goes, for tests that drive the real program from outside:
// when LEAFBOOKS_FOCUS_LOG names a file, every change of the active window, the active MDI
// child or the focused widget appends one line to it. Off unless that variable is set.
//
//   window="<active window's title>" top=<its class> child="<active child's caption>"
//   focus=<focused widget's class> geometry=<active child: x,y,width,height> area=<width,height>
//   focusAt=<the focused widget on the screen: x,y,width,height>
#include <QFile>
#include <QObject>
#include <QString>

class QMdiArea;
class QWidget;

namespace lfb {

inline constexpr const char* kFocusLogVariable = "LEAFBOOKS_FOCUS_LOG";

class FocusLog : public QObject {
    Q_OBJECT
public:
    // Starts logging for the frame whose MDI area is `area`; false when it cannot write.
    FocusLog(QMdiArea* area, const QString& path);
    bool IsOpen() const { return file_.isOpen(); }

    // The line for the present state, as it is written.
    QString Describe() const;

    // A log when the environment asks for one, else nullptr.
    static FocusLog* FromEnvironment(QMdiArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note();

    QMdiArea* area_;
    QFile file_;
    QString last_;
};

} // namespace lfb
