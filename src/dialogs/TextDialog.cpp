#include "dialogs/TextDialog.h"

#include "platform/qt/DialogUnits.h"
#include "platform/qt/AnsiText.h"
#include "printing/PrintServices.h"
#include "messages/Messages.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

namespace lfb {
namespace {

constexpr int kLeft = 28; // dialog units from the parent's corner
constexpr int kTop = 7;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::string& path) {
    return {std::fopen(path.c_str(), "rb"), &std::fclose};
}

// Size of an open file, or -1.
long SizeOf(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::rewind(file);
    return size;
}

// What the text box shows for `bytes` (a compiler's messages: the file names in them are the
// file system's UTF-8, the rest may be Windows-1252, so read as message text): line ends as
// lines, up to the first NUL.
QString ForDisplay(const std::string& bytes) {
    QString text = MessageToQString(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

TTextDialog::TTextDialog(QWidget* parent, const std::string& caption, const std::string& fileName)
    : QDialog(parent), caption_(caption.substr(0, Utf8CharactersLength(caption, kCaptionLimit))), fileName_(fileName) {
    setObjectName(kTextDialogResource);
    setModal(true);
    {
        const File file = Open(fileName_);
        if (!file) {
            status_ = kStatusNoFile;
            return;
        }
        const long size = SizeOf(file.get());
        fileSize_ = size > 0 ? static_cast<std::size_t>(size) : 0;
    }

    const DialogUnits du = DialogUnits::ForTemplates(font());
    setFixedSize(du.size(238, 187));
    if (parent)
        move(parent->mapToGlobal(QPoint(du.x(kLeft), du.y(kTop))));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setGeometry(du.rect(6, 5, 226, 150));

    textBox_ = new (std::nothrow) QPlainTextEdit(this);
    if (!textBox_) {
        status_ = kStatusOutOfMemory;
        return;
    }
    textBox_->setObjectName("textBox");
    textBox_->setGeometry(du.rect(10, 9, 218, 142));
    textBox_->setReadOnly(true);
    textBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setFocusPolicy(Qt::StrongFocus);

    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName("ok");
    ok_->setGeometry(du.rect(69, 162, 32, 20));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(kOkId); });

    print_ = new QPushButton(QStringLiteral("Print..."), this);
    print_->setObjectName("print");
    print_->setGeometry(du.rect(137, 162, 32, 20));
    print_->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, &TTextDialog::Print);
}

void TTextDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!setUp_)
        SetupWindow();
}

bool TTextDialog::SetupWindow() {
    setUp_ = true;
    setWindowTitle(MessageToQString(caption_));
    if (loadFile())
        return true;
    // Closed once the dialog's loop runs, so that a modal run ends at once.
    QMetaObject::invokeMethod(
        this, [this] { done(kCancelId); }, Qt::QueuedConnection);
    return false;
}

bool TTextDialog::loadFile() {
    const File file = Open(fileName_);
    const long size = file ? SizeOf(file.get()) : -1;
    if (size < 1 || size > static_cast<long>(kLargestFile)) {
        ShowError(LoadMessage(msg::UnableToRead), ShownPath(fileName_));
        return false;
    }
    textBox_->clear();
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) < bytes.size()) {
        ShowError(LoadMessage(msg::UnableToRead), ShownPath(fileName_));
        return false;
    }
    bytes.resize(std::min(bytes.find('\0'), bytes.size())); // the box ends its text there
    shown_ = std::move(bytes);
    textBox_->setPlainText(ForDisplay(shown_));
    QTextCursor start = textBox_->textCursor();
    start.movePosition(QTextCursor::Start);
    textBox_->setTextCursor(start);
    return true;
}

void TTextDialog::Print() {
    std::string copy;
    try {
        copy = shown_;
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return;
    }
    PrintTextBuffer(this, caption_, copy);
}

} // namespace lfb
