#pragma once
// The region of a topic that does not scroll: as tall as its text at the current width.
#include <QTextBrowser>

namespace lfb::helpview {

class FixedRegionView : public QTextBrowser {
    Q_OBJECT
public:
    explicit FixedRegionView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};

} // namespace lfb::helpview
