#include "editing/TopicEdit.h"

#include "editing/EditorTexts.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>

namespace lfb {
namespace {

constexpr QChar kShownLineEnd = QLatin1Char('\n');
constexpr std::size_t kLineEndBytes = kLineEnd.size();
constexpr int kTabStopChars = 8;

// Bytes as the control shows them: one '\n' between lines.
QString ToShown(std::string_view bytes) {
    QString out;
    bool first = true;
    for (std::string_view line : SplitLines(bytes)) {
        if (!first)
            out += kShownLineEnd;
        out += AnsiToQString(line);
        first = false;
    }
    return out;
}

// The first character of `text` that Windows-1252 has no byte for; 0 when there is none.
char32_t FirstUnstorable(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (c > 0xFFFF || UnicodeToAnsi(static_cast<char16_t>(c)) < 0)
            return c;
    return 0;
}

// What the user typed or pasted as the control holds it: every kind of line end made one
// '\n', and the text cut at a NUL. Characters outside the table are refused before.
QString Holdable(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(kShownLineEnd));
    text.replace(QLatin1Char('\r'), kShownLineEnd);
    text.replace(QChar::ParagraphSeparator, kShownLineEnd);
    text.replace(QChar::LineSeparator, kShownLineEnd);
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text;
}

// The bytes of shown text: a line end is two.
std::size_t BytesOf(const QString& shown, QChar lineEnd = kShownLineEnd) {
    return std::size_t(shown.size()) + std::size_t(shown.count(lineEnd)) * (kLineEndBytes - 1);
}

// Characters that typing inserts (not the control characters of editing keys).
bool IsTypedText(const QString& text) {
    for (const char32_t c : text.toUcs4()) // a character beyond U+FFFF is two QChars
        if (!QChar::isPrint(c) && c != U'\t')
            return false;
    return !text.isEmpty();
}

} // namespace

TTopicEdit::TTopicEdit(QWidget* parent, bool autoIndent, bool wordWrap)
    : QPlainTextEdit(parent), autoIndent_(autoIndent) {
    setObjectName(QStringLiteral("TopicEdit"));
    setProperty("controlId", kControlId);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    SetWordWrap(wordWrap);
    // The selection stays visible while the control does not have the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    placeTabStops();
}

void TTopicEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeTabStops();
}

void TTopicEdit::placeTabStops() {
    setTabStopDistance(kTabStopChars * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('x')));
}

void TTopicEdit::SetWordWrap(bool on) {
    setLineWrapMode(on ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// --- Text as bytes ------------------------------------------------------------------------

std::string TTopicEdit::Text() const {
    // The raw text keeps non-breaking spaces (byte 0xA0); blocks end in paragraph separators.
    QString raw = document()->toRawText();
    raw.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    std::string out;
    out.reserve(std::size_t(raw.size()) + std::size_t(document()->blockCount()));
    qsizetype start = 0;
    while (true) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        out += QStringToAnsi(raw.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            break;
        out += kLineEnd;
        start = end + 1;
    }
    return out;
}

void TTopicEdit::SetText(std::string_view bytes) {
    setPlainText(ToShown(bytes));
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

std::size_t TTopicEdit::ByteLength() const {
    const QTextDocument* doc = document();
    // characterCount() counts one separator per block, the last one included.
    return std::size_t(doc->characterCount() - 1) +
           std::size_t(doc->blockCount() - 1) * (kLineEndBytes - 1);
}

std::size_t TTopicEdit::CaretByte() const {
    const int position = textCursor().selectionStart();
    const int line = document()->findBlock(position).blockNumber();
    return std::size_t(position) + std::size_t(line) * (kLineEndBytes - 1);
}

bool TTopicEdit::ReplaceSelection(std::string_view bytes) {
    if (isReadOnly())
        return false;
    const QString shown = ToShown(bytes);
    if (BytesOf(shown) > roomForInsert())
        return false;
    QTextCursor cursor = textCursor();
    cursor.insertText(shown);
    setTextCursor(cursor);
    return true;
}

bool TTopicEdit::IsModified() const {
    return document()->isModified();
}

void TTopicEdit::SetModified(bool modified) {
    document()->setModified(modified);
}

void TTopicEdit::SetViewOnly() {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// --- Edit commands ------------------------------------------------------------------------

void TTopicEdit::DeleteSelection() {
    if (!isReadOnly())
        textCursor().removeSelectedText();
}

void TTopicEdit::ClearAll() {
    if (isReadOnly())
        return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

// --- Typing, pasting, dropping ------------------------------------------------------------

std::size_t TTopicEdit::roomForInsert() const {
    const std::size_t selected = BytesOf(textCursor().selectedText(), QChar::ParagraphSeparator);
    const std::size_t kept = ByteLength() - selected;
    return kept >= limit_ ? 0 : limit_ - kept;
}

bool TTopicEdit::refuseUnstorable(const QString& text) {
    const char32_t c = FirstUnstorable(text);
    if (c == 0)
        return false;
    QApplication::beep();
    InfoBox(this, editing::kUnstorableTitle, editing::kUnstorableFormat, unsigned(c));
    return true;
}

void TTopicEdit::insertTyped(const QString& text) {
    if (refuseUnstorable(text))
        return;
    const QString holdable = Holdable(text);
    std::size_t room = roomForInsert();
    qsizetype fits = 0;
    for (; fits < holdable.size(); ++fits) {
        const std::size_t bytes = holdable.at(fits) == kShownLineEnd ? kLineEndBytes : 1;
        if (bytes > room)
            break;
        room -= bytes;
    }
    if (fits < holdable.size())
        QApplication::beep();
    if (fits == 0)
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(holdable.left(fits));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TTopicEdit::newLine() {
    std::size_t room = roomForInsert();
    if (room < kLineEndBytes) {
        QApplication::beep();
        return;
    }
    room -= kLineEndBytes;
    QTextCursor cursor = textCursor();
    std::string indent;
    if (autoIndent_) {
        const QTextBlock line = document()->findBlock(cursor.selectionStart());
        indent = IndentToRepeat(QStringToAnsi(line.text()));
    }
    if (indent.size() > room) {
        QApplication::beep();
        indent.resize(room);
    }
    cursor.beginEditBlock();
    cursor.insertText(QString(kShownLineEnd));
    cursor.insertText(AnsiToQString(indent));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TTopicEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter too makes a plain line break: the text has no other kind.
    if (enter && !(held & (Qt::AltModifier | Qt::MetaModifier))) {
        newLine();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        IsTypedText(typed) &&
        (FirstUnstorable(typed) != 0 || Holdable(typed) != typed ||
         BytesOf(typed) > roomForInsert())) {
        insertTyped(typed);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TTopicEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDoubleClick_ && event->button() == Qt::LeftButton) {
        event->accept();
        // The handler may open or activate other windows; keep a copy while it runs.
        const std::function<void()> handler = onDoubleClick_;
        handler();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

bool TTopicEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !isReadOnly() && source && source->hasText();
}

void TTopicEdit::insertFromMimeData(const QMimeData* source) {
    if (!isReadOnly() && source && source->hasText())
        insertTyped(source->text());
}

// Text from an input method (compose keys, CJK input) comes here rather than as key presses.
void TTopicEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && refuseUnstorable(event->commitString())) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

QMimeData* TTopicEdit::createMimeDataFromSelection() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, kShownLineEnd);
    text.replace(QChar::LineSeparator, kShownLineEnd);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

} // namespace lfb
