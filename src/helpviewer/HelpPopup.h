#pragma once
// A popup topic: a small frameless window near the hotspot that closes at the next click
// outside it. Hotspots inside it are reported to the help window.
#include "helpfile/HelpModel.h"

#include <QFrame>

class QTextBrowser;

namespace lfb::helpview {

class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(QWidget* parent = nullptr);

    // Shows `topic` of `file` (both must outlive the popup) with its top left near `where`
    // (global coordinates), kept on the screen.
    void showTopic(const help::HelpFile& file, const help::Topic& topic, const QPoint& where);

    const help::Topic* topic() const { return topic_; }
    QTextBrowser* view() const { return view_; }

signals:
    void hotspotActivated(const help::Topic& topic, int hotspot);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* view_;
    const help::Topic* topic_ = nullptr;
};

} // namespace lfb::helpview
