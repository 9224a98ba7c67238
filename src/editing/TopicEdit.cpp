#include "editing/TopicEdit.h"

#include "editing/EditorTexts.h"
#include "messages/Messages.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/CharacterName.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace lfb {
namespace {

constexpr QChar kShownLineEnd = QLatin1Char('\n');
constexpr std::size_t kLineEndBytes = kLineEnd.size();
constexpr int kTabStopChars = 8;

// Bytes as the control shows them: one '\n' between lines.
QString ToShown(std::string_view bytes, TextEncoding encoding) {
    QString out;
    bool first = true;
    for (std::string_view line : SplitLines(bytes)) {
        if (!first)
            out += kShownLineEnd;
        out += StoredTextToQString(line, encoding);
        first = false;
    }
    return out;
}

// Shown text as bytes. The control holds only what the encoding can store (what cannot is
// refused on the way in), so nothing is ever replaced here.
std::string ToBytes(const QString& shown, TextEncoding encoding) {
    std::optional<std::string> bytes = QStringToStoredText(shown, encoding);
    return bytes ? std::move(*bytes) : QStringToAnsi(shown);
}

// How many bytes the character at `i` takes, and how many QChars (two for a surrogate pair).
struct CharacterSize {
    std::size_t bytes;
    qsizetype chars;
};
CharacterSize SizeAt(const QString& text, qsizetype i, TextEncoding encoding,
                     QChar lineEnd = kShownLineEnd) {
    const char16_t c = text.at(i).unicode();
    if (c == lineEnd)
        return {kLineEndBytes, 1};
    if (encoding == TextEncoding::Windows1252)
        return {1, 1};
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {4, 2};
    return {c < 0x80 ? 1u : c < 0x800 ? 2u : 3u, 1};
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

// The bytes of shown text in `encoding`: a line end is two.
std::size_t BytesOf(const QString& shown, TextEncoding encoding, QChar lineEnd = kShownLineEnd) {
    if (encoding == TextEncoding::Windows1252)
        return std::size_t(shown.size()) + std::size_t(shown.count(lineEnd)) * (kLineEndBytes - 1);
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < shown.size();) {
        const CharacterSize size = SizeAt(shown, i, encoding, lineEnd);
        bytes += size.bytes;
        i += size.chars;
    }
    return bytes;
}

// Characters that typing inserts (not the control characters of editing keys).
bool IsTypedText(const QString& text) {
    for (const char32_t c : text.toUcs4()) // a character beyond U+FFFF is two QChars
        // Format characters are typed too: a joiner or direction mark from a keyboard layout.
        if (!QChar::isPrint(c) && c != U'\t' && QChar::category(c) != QChar::Other_Format)
            return false;
    return !text.isEmpty();
}

// An emoji made of several characters: a skin tone, people joined by U+200D, a flag's two
// letters or its tag characters, a keycap, a presentation selector. Backspace takes it whole,
// as it was typed or pasted; a letter's combining marks still go one at a time.
bool IsEmojiSequence(QStringView cluster) {
    for (const char32_t c : cluster.toUcs4())
        if (c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
            (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0xE0020 && c <= 0xE007F))
            return true;
    return false;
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
        out += ToBytes(raw.mid(start, end < 0 ? -1 : end - start), encoding_);
        if (end < 0)
            break;
        out += kLineEnd;
        start = end + 1;
    }
    return out;
}

void TTopicEdit::SetText(std::string_view bytes) {
    setPlainText(ToShown(bytes, encoding_));
    document()->setModified(false);
    moveCursor(QTextCursor::Start);
}

std::size_t TTopicEdit::ByteLength() const {
    const QTextDocument* doc = document();
    if (encoding_ == TextEncoding::Utf8)
        return BytesOf(doc->toRawText(), encoding_, QChar::ParagraphSeparator);
    // characterCount() counts one separator per block, the last one included.
    return std::size_t(doc->characterCount() - 1) +
           std::size_t(doc->blockCount() - 1) * (kLineEndBytes - 1);
}

std::size_t TTopicEdit::CaretByte() const {
    const int position = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(position);
    const int line = block.blockNumber();
    if (encoding_ == TextEncoding::Utf8) {
        // The blocks before the caret's, then its own text up to the caret.
        QTextCursor before(document());
        before.setPosition(block.position());
        before.setPosition(position, QTextCursor::KeepAnchor);
        std::size_t bytes = BytesOf(before.selectedText(), encoding_);
        QTextCursor lines(document());
        lines.setPosition(block.position(), QTextCursor::KeepAnchor);
        return bytes + BytesOf(lines.selectedText(), encoding_, QChar::ParagraphSeparator);
    }
    return std::size_t(position) + std::size_t(line) * (kLineEndBytes - 1);
}

bool TTopicEdit::ReplaceSelection(std::string_view bytes, bool joinUndo) {
    if (isReadOnly())
        return false;
    const QString shown = ToShown(bytes, encoding_);
    if (BytesOf(shown, encoding_) > roomForInsert())
        return false;
    QTextCursor cursor = textCursor();
    if (joinUndo)
        cursor.joinPreviousEditBlock();
    cursor.insertText(shown);
    if (joinUndo)
        cursor.endEditBlock();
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
    const std::size_t selected =
        BytesOf(textCursor().selectedText(), encoding_, QChar::ParagraphSeparator);
    const std::size_t kept = ByteLength() - selected;
    return kept >= limit_ ? 0 : limit_ - kept;
}

bool TTopicEdit::refuseUnstorable(const QString& text) {
    std::optional<char32_t> c = FirstUnstorable(text, encoding_);
    if (!c)
        return false;
    if (onUnstorable_) {
        // The owner may make the text able to hold it (a notebook converted to Unicode).
        const std::function<bool(char32_t)> handler = onUnstorable_;
        if (handler(*c) && !(c = FirstUnstorable(text, encoding_)))
            return false;
        QApplication::beep();
        return true;
    }
    QApplication::beep();
    InfoBox(this, editing::kUnstorableTitle, editing::kUnstorableFormat, CharacterName(*c));
    return true;
}

void TTopicEdit::insertTyped(const QString& text) {
    if (refuseUnstorable(text))
        return;
    const QString holdable = Holdable(text);
    std::size_t room = roomForInsert();
    qsizetype fits = 0;
    while (fits < holdable.size()) {
        const CharacterSize size = SizeAt(holdable, fits, encoding_);
        if (size.bytes > room)
            break;
        room -= size.bytes;
        fits += size.chars;
    }
    if (fits < holdable.size()) {
        QApplication::beep();
        // Cut where the reader sees a character end: a letter keeps its marks.
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, holdable);
        clusters.setPosition(fits);
        if (fits > 0 && !clusters.isAtBoundary())
            fits = std::max<qsizetype>(0, clusters.toPreviousBoundary());
    }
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
        indent = IndentToRepeat(ToBytes(line.text(), encoding_));
    }
    if (indent.size() > room) {
        QApplication::beep();
        indent.resize(room);
    }
    cursor.beginEditBlock();
    cursor.insertText(QString(kShownLineEnd));
    cursor.insertText(StoredTextToQString(indent, encoding_));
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
    if (event->key() == Qt::Key_Backspace && !(held & ~Qt::ShiftModifier) &&
        deleteEmojiBeforeCaret()) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        IsTypedText(typed) &&
        (FirstUnstorable(typed, encoding_) || Holdable(typed) != typed ||
         BytesOf(typed, encoding_) > roomForInsert())) {
        insertTyped(typed);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TTopicEdit::deleteEmojiBeforeCaret() {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const int caret = cursor.position() - block.position();
    if (caret == 0)
        return false;
    const QString line = block.text();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
    clusters.setPosition(caret);
    const qsizetype start = clusters.toPreviousBoundary();
    if (start < 0 || !IsEmojiSequence(QStringView(line).mid(start, caret - start)))
        return false;
    cursor.setPosition(block.position() + static_cast<int>(start), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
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
