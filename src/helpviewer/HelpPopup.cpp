#include "helpviewer/HelpPopup.h"

#include "helpviewer/TopicDocument.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lfb::helpview {
namespace {

// A popup is as wide as its longest line, within these bounds (the widest also at most this
// share of the screen), so that text written in short lines, as a notebook's is, keeps its
// lines; longer paragraphs wrap and the window grows downwards.
constexpr int kMinPopupWidth = 160;
constexpr int kMaxPopupWidth = 560;
constexpr int kMaxWidthPercent = 66;
constexpr int kMaxHeightPercent = 60;
constexpr int kTextMargin = 6;

// The width `document` takes when no line wraps.
int naturalWidth(const QTextDocument& document) {
    const std::unique_ptr<QTextDocument> probe(document.clone());
    probe->setTextWidth(-1);
    return static_cast<int>(std::ceil(probe->size().width()));
}

} // namespace

HelpPopup::HelpPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("helpPopup"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    view_ = new QTextBrowser(this);
    view_->setOpenLinks(false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text wraps at the popup's width whatever size the window has yet.
    view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    view_->setLineWrapColumnOrWidth(kMinPopupWidth);
    view_->document()->setDocumentMargin(kTextMargin);
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 224));
    p.setColor(QPalette::Text, Qt::black);
    view_->setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(view_);
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const int hotspot = hotspotIndex(url);
        if (topic_ && hotspot >= 0)
            emit hotspotActivated(*topic_, hotspot);
    });
}

void HelpPopup::showTopic(const help::HelpFile& file, const help::Topic& topic,
                          const QPoint& where) {
    topic_ = &topic;
    renderTopic(file, topic, Region::All, *view_->document());
    const QScreen* screen = QGuiApplication::screenAt(where);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int widest =
        std::max(kMinPopupWidth, std::min(kMaxPopupWidth, area.width() * kMaxWidthPercent / 100));
    const int textWidth = std::clamp(naturalWidth(*view_->document()), kMinPopupWidth, widest);
    view_->setLineWrapColumnOrWidth(textWidth);
    const int chrome = 2 * frameWidth() + 2;
    const int wanted = static_cast<int>(view_->document()->size().height()) + chrome;
    const int height = std::min(wanted, area.height() * kMaxHeightPercent / 100);
    const int scrollBar = wanted > height ? view_->verticalScrollBar()->sizeHint().width() : 0;
    resize(textWidth + chrome + scrollBar, height);
    QPoint at = where;
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    if (at.y() + height > area.bottom())
        at.setY(std::max(area.top(), where.y() - height - 24));
    move(at);
    show();
    view_->setFocus();
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace lfb::helpview
