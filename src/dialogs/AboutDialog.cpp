#include "dialogs/AboutDialog.h"

#include "resources/Images.h"
#include "messages/Messages.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <utility>

#ifndef LEAFBOOKS_VERSION
#define LEAFBOOKS_VERSION "1.0"
#endif

namespace lfb {
namespace {

// The box is laid out in dialog units of its 10-point "System" font, whose base units are
// 8 x 16 pixels: one unit is two pixels across and two down. The pictures are placed in pixels.
constexpr int kUnitX = 2;
constexpr int kUnitY = 2;
QRect units(int x, int y, int cx, int cy) {
    return QRect(x * kUnitX, y * kUnitY, cx * kUnitX, cy * kUnitY);
}

const QPoint kDialogPlace(24 * kUnitX, 43 * kUnitY); // in the owner's client area
const QSize kDialogSize(263 * kUnitX, 139 * kUnitY);
const QRect kPictureFrame = units(9, 8, 125, 114);
const QRect kOkPlace = units(229, 3, 30, 14);
const std::array<QRect, TAboutDialog::kLineCount> kLinePlaces = {
    units(145, 57, 107, 8), units(145, 67, 107, 8), units(145, 79, 107, 8),
    units(145, 89, 107, 8), units(14, 127, 239, 10),
};
const QPoint kPictureAt(18, 16);
const QPoint kTitlePanelAt(282, 14);

constexpr const char* kPictureName = "INTRODPIC";
constexpr const char* kTitlePanelName = "LICENSE";
constexpr const char* kCaption = "About LeafBooks";

constexpr const char* kTextFace = "MS Sans Serif";
constexpr int kTextPoints = 10;
constexpr int kTextWeight = 500;

// Name, version and notice lines; the last one runs under both pictures.
constexpr std::array<const char*, TAboutDialog::kLineCount> kLineTexts = {
    "LeafBooks",
    "Version " LEAFBOOKS_VERSION,
    "Written by the LeafBooks team",
    "Free to use, copy and share",
    "Notebooks of named topics, linked by jumps and references",
};

std::optional<QFont> standardTextFont(QWidget*) {
    QFont font(QString::fromLatin1(kTextFace));
    font.setPointSize(kTextPoints);
    font.setWeight(static_cast<QFont::Weight>(kTextWeight));
    return font;
}

} // namespace

TAboutDialog::TAboutDialog(QWidget* parent, AboutMode mode, AboutBoxOptions options)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mode_(mode), options_(std::move(options)), picture_(LoadBitmap(kPictureName)),
      titlePanel_(LoadBitmap(kTitlePanelName)) {
    if (!options_.makeFont)
        options_.makeFont = standardTextFont;
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(QFont(QStringLiteral("System"), 10));
    setFixedSize(kDialogSize);
    if (parent)
        move(parent->mapToGlobal(kDialogPlace));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette black = frame->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(black);
    frame->setGeometry(kPictureFrame);

    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setGeometry(kOkPlace);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &TAboutDialog::accept);
    // At start-up the box has no button: it closes itself.
    okButton_->setVisible(mode_ == AboutMode::Menu);

    for (int i = 0; i < kLineCount; ++i) {
        auto* line = new QLabel(QStringLiteral(" "), this);
        line->setObjectName(QStringLiteral("line%1").arg(kFirstLineId + i));
        line->setAlignment(Qt::AlignCenter);
        line->setTextFormat(Qt::PlainText);
        line->setGeometry(kLinePlaces[i]);
        lines_[i] = line;
    }

    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(options_.closeDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, [this] { done(kAboutOk); });

    valid_ = !picture_.isNull() && !titlePanel_.isNull();
}

TAboutDialog::~TAboutDialog() = default;

QLabel* TAboutDialog::TextLine(int id) const {
    const int index = id - kFirstLineId;
    return index >= 0 && index < kLineCount ? lines_[index] : nullptr;
}

void TAboutDialog::SetUp() {
    const std::optional<QFont> font = options_.makeFont(this);
    if (!font) {
        ShowError(LoadMessage(msg::NoMemory));
        closing_ = true;
        // Closed from the event loop: the modal run that shows the box has not begun yet.
        QMetaObject::invokeMethod(this, [this] { done(kAboutCancel); }, Qt::QueuedConnection);
        return;
    }
    for (int i = 0; i < kLineCount; ++i) {
        lines_[i]->setFont(*font);
        lines_[i]->setText(QString::fromLatin1(kLineTexts[i]));
    }
}

void TAboutDialog::showEvent(QShowEvent* event) {
    closing_ = false;
    if (!setUpDone_) {
        setUpDone_ = true;
        SetUp();
    }
    QDialog::showEvent(event);
}

void TAboutDialog::paintEvent(QPaintEvent*) {
    if (mode_ == AboutMode::Startup)
        okButton_->hide();
    {
        QPainter painter(this);
        painter.drawPixmap(kPictureAt, picture_);
        painter.drawPixmap(kTitlePanelAt, titlePanel_);
    }
    if (mode_ == AboutMode::Startup && !closing_) {
        closeTimer_.start(); // every paint starts the two seconds again
        // Without a timer the box could not close itself: let the user close it.
        if (!closeTimer_.isActive())
            okButton_->show();
    }
}

void TAboutDialog::done(int result) {
    closing_ = true;
    closeTimer_.stop();
    QDialog::done(result);
}

void TAboutDialog::accept() { done(kAboutOk); }

void TAboutDialog::reject() { done(kAboutCancel); }

} // namespace lfb
