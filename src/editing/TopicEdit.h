#pragma once
// The program's edit control, used by every text file window. It holds the bytes of a text
// file in its encoding (Windows-1252 unless told otherwise) shown as Unicode: a character the
// encoding lacks is not inserted (a box says why, or the owner's handler is asked), lines end
// in CR LF as they are read and written, and there are at most kMaxEditBytes bytes. With auto indent on, Enter repeats the current
// line's leading blanks and tabs. A double click can be given another meaning (the topic
// editor follows markup with it) in place of selecting a word.
#include "markup/TextRules.h"
#include "platform/TextEncoding.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <string_view>

namespace lfb {

class TTopicEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 4084;

    TTopicEdit(QWidget* parent, bool autoIndent, bool wordWrap);

    // --- Text as bytes --------------------------------------------------------------------
    // The whole text, lines ending in CR LF.
    std::string Text() const;
    // Replaces the whole text (see SplitLines); afterwards the text is not modified, the caret
    // is at the start and nothing can be undone.
    void SetText(std::string_view bytes);
    // The length of Text() without making it.
    std::size_t ByteLength() const;
    // The byte offset of the start of the selection (the caret when nothing is selected).
    std::size_t CaretByte() const;
    // Replaces the selection by `bytes` as typing would; false (and nothing changed) when the
    // text would grow past the limit. With `joinUndo` the change joins the last undo step, so
    // one Undo takes back a whole run of replacements.
    bool ReplaceSelection(std::string_view bytes, bool joinUndo = false);

    bool IsModified() const;
    void SetModified(bool modified);

    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool on) { autoIndent_ = on; }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    // Lines wrap at the control's edge, or scroll sideways.
    void SetWordWrap(bool on);
    std::size_t Limit() const { return limit_; }
    // What the bytes are in; the text shown stays as it is when it changes (a notebook
    // converted with its editors open), so a change is only ever to an encoding that holds it.
    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
    // Asked, in place of the box, when typed or pasted text holds a character the encoding
    // lacks: true when the encoding has been changed to one that holds it.
    void SetUnstorableHandler(std::function<bool(char32_t)> handler) {
        onUnstorable_ = std::move(handler);
    }
    void SetLimit(std::size_t bytes) { limit_ = bytes; }

    // Shows the text only: no key, paste or drop changes it; it can still be selected with
    // the mouse and the keyboard and copied.
    void SetViewOnly();

    // While a handler is set, a double click runs it and leaves the caret where the first
    // click put it; without one, a double click selects a word.
    void SetDoubleClickHandler(std::function<void()> handler) {
        onDoubleClick_ = std::move(handler);
    }

    // --- Edit commands --------------------------------------------------------------------
    void DeleteSelection();
    void ClearAll();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Tab stops every kTabStopChars characters, as text files expect.
    void placeTabStops();
    // Enter: the line break, then the indentation auto indent repeats.
    void newLine();
    // Inserts what the user typed or pasted in place of the selection, cut to what still fits;
    // nothing when it holds a character the text cannot (refuseUnstorable).
    void insertTyped(const QString& text);
    // True, after a beep (and a box naming the character when there is no handler), when
    // `text` holds one the encoding lacks: it is never replaced by a look-alike or a '?'.
    bool refuseUnstorable(const QString& text);
    // How many more bytes fit when the selection is replaced.
    std::size_t roomForInsert() const;
    // Backspace after an emoji made of several characters takes all of them (true); other
    // text is left to the control, which takes one character.
    bool deleteEmojiBeforeCaret();

    bool autoIndent_;
    std::size_t limit_ = kMaxEditBytes;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    std::function<void()> onDoubleClick_;
    std::function<bool(char32_t)> onUnstorable_;
};

} // namespace lfb
