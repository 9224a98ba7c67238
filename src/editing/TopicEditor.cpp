/*
 * Runs the window in which one topic of a notebook is edited, from its making through saving to
 * closing. MakeTopicEditor constructs the window and sets it up only if construction did not fail.
 * Typed changes restart a timer, and when it runs out the unsaved text goes to a recovery file,
 * which a save or an ordinary close removes. Word wrap swaps the text control for a new one while
 * the window lives, so equip gives a control its settings and handlers at set-up and again after a
 * swap. Notebook-wide commands name places by line and byte column, which are turned into document
 * positions according to the encoding.
 */
#include "editing/TopicEditor.h"

#include "fileio/SafeReplace.h"
#include "recovery/WorkAreaRecord.h"
#include "store/WorkArea.h"

#include "editing/EditorTexts.h"
#include "editing/InsertJumpDialog.h"
#include "editing/TopicEdit.h"
#include "markup/Markup.h"
#include "messages/Messages.h"
#include "organizer/Organizer.h"
#include "organizer/TopicEditorFactory.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/AnsiText.h"
#include "resources/Images.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/ChildHelpers.h"
#include "shell/InternalError.h"
#include "shell/MdiApp.h"
#include "shell/OrganizerFrame.h"
#include "store/StringDict.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unistd.h>

namespace lfb {

using namespace editing;

namespace {

// How long after the last change an editor keeps its unsaved text for recovery.
constexpr int kUnsavedTextDelayMs = 3000;

// Empty until the first editor's SetUp fills it, and emptied again by the destructor of the last
// one.
std::optional<QFont>& sharedFont() {
    static std::optional<QFont> font;
    return font;
}
// Counts failed editors too: the constructor adds one before it can give up, because the
// destructor takes one off in either case.
int liveEditors = 0;

// The Organizer a topic list belongs to.
TOrganizer* OrganizerOf(const QWidget* list) {
    for (QWidget* w = list->parentWidget(); w; w = w->parentWidget())
        if (auto* organizer = dynamic_cast<TOrganizer*>(w))
            return organizer;
    return nullptr;
}

} // namespace

// Reports failure through failed_ rather than an exception, so the caller must ask Failed() before
// setting the window up.
TTopicEditor::TTopicEditor(TOrganizer* organizer, TOrganizerFrame* parent,
                           const std::string& topicName, const std::string& caption,
                           const std::string& workPath, bool wordWrap, bool autoIndent)
    : RVEditChild(parent, caption, workPath), organizer_(organizer), caption_(caption),
      topicName_(topicName), workPath_(workPath), wordWrap_(wordWrap), autoIndent_(autoIndent) {
    kind_ = KindTopicEditor;
    LoadKindMenu();
    setObjectName(QString::fromLatin1(kWindowClass));
    setProperty("windowClass", QString::fromLatin1(kWindowClass));
    setWindowIcon(LoadIcon(kIconName));
    ++liveEditors;

    // Single shot, and started again by each change, so the copy is written once typing has paused
    // for the whole interval, not at every key.
    unsavedTimer_ = new QTimer(this);
    unsavedTimer_->setSingleShot(true);
    unsavedTimer_->setInterval(kUnsavedTextDelayMs);
    connect(unsavedTimer_, &QTimer::timeout, this, &TTopicEditor::KeepUnsavedText);
    // A program ended by a signal keeps its work areas: the latest text goes there first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (KeepingWorkAreas())
            KeepUnsavedText();
    });

    // The frame never shows two editors of one topic.
    if (parent && parent->OpenTopicRegistry().Lookup(workPath_)) {
        // The recovery file is named after workPath_, which the editor already open shares. The
        // destructor therefore leaves the file alone when this flag is set.
        failed_ = true;
        return;
    }
    if (organizer_)
        organizer_->RefreshTopicList();
}

TTopicEditor::~TTopicEditor() {
    // Closed, the text was saved or discarded; only a program ending by a signal keeps it.
    if (!failed_ && !KeepingWorkAreas())
        ::unlink(UnsavedPathOf(workPath_).c_str());
    if (organizer_)
        organizer_->RefreshTopicList();
    if (--liveEditors == 0)
        sharedFont().reset();
}

// The pointer goes into the shared holder and is good only while an editor lives; use it at once
// and do not keep it. Null before a font has been made.
const QFont* TTopicEditor::SharedFont() {
    return sharedFont() ? &*sharedFont() : nullptr;
}

// --- Set-up -------------------------------------------------------------------------------

void TTopicEditor::KeepUnsavedText() {
    const std::string unsaved = UnsavedPathOf(workPath_);
    // With nothing unsaved, an older copy must not stay behind, or recovery would find text that
    // has since been saved.
    if (failed_ || !Editor()->IsModified()) {
        ::unlink(unsaved.c_str());
        return;
    }
    SafeReplace file(unsaved, SafeReplace::Options{.keepBackup = false});
    if (!file.begin())
        return;
    const std::string text = Editor()->Text();
    file.writer().writeBinary(text.data(), text.size());
    file.commit();
}

// Holds what belongs to the control rather than the window. Whatever is set on the control
// elsewhere is lost when ToggleWordWrap makes a new one.
void TTopicEditor::equip(TTopicEdit* editor) {
    // The overload without an argument keeps the interval set in the constructor, and starting a
    // running timer begins its wait afresh.
    connect(editor, &QPlainTextEdit::textChanged, unsavedTimer_, qOverload<>(&QTimer::start));
    editor->SetAutoIndent(autoIndent_);
    editor->SetDoubleClickHandler([this] { FollowMarkup(); });
    if (organizer_) {
        // A new control starts as Windows-1252, so this must come before any text is given to it
        // as bytes.
        editor->SetEncoding(organizer_->Book().encoding);
        // A character the notebook cannot store: the Organizer offers to convert it.
        editor->SetUnstorableHandler([this](char32_t c) {
            return organizer_ && organizer_->OfferUnicode(c);
        });
    }
    if (const QFont* font = SharedFont())
        editor->setFont(*font);
}

// The control is equipped before the base class's set-up runs, so the encoding is already in place
// by then.
void TTopicEditor::SetUp() {
    Editor()->SetWordWrap(wordWrap_);
    equip(Editor());
    RVEditChild::SetUp();
    SetCaption(caption_);
    // The caption's bytes are Windows-1252; a UTF-8 name is shown as it is, shortened by
    // characters.
    if (Editor()->Encoding() == TextEncoding::Utf8) {
        const QString name = StoredTextToQString(topicName_, TextEncoding::Utf8);
        // A name of 40 is shown whole; one of 41 loses its last character and gets the dots.
        constexpr qsizetype kShown = 40;
        setWindowTitle(name.size() > kShown ? name.left(kShown) + QStringLiteral("...") : name);
    }
    if (!sharedFont()) {
        sharedFont() = CreatePointFont(this, kFontFace, kFontPoints, kFontWeight);
        // Where the face is missing, a fixed-pitch face stands in for it.
        if (sharedFont()) {
            sharedFont()->setStyleHint(QFont::TypeWriter);
            sharedFont()->setFixedPitch(true);
            // The cell is given for kFontCellDpi and scaled to this screen: at twice that
            // resolution it is twice as wide and high.
            const QSize cell(kFontCellWidth * logicalDpiX() / kFontCellDpi,
                             kFontCellHeight * logicalDpiY() / kFontCellDpi);
            sharedFont() = FitFontToCell(*sharedFont(), cell);
        }
    }
    // For the first editor equip found no shared font yet, so it is applied here, once made.
    if (const QFont* font = SharedFont())
        Editor()->setFont(*font);
}

// --- Commands -----------------------------------------------------------------------------

bool TTopicEditor::HandleCommand(CommandId id) {
    switch (id) {
    case CommandId::SaveTopic:
        // The result of HandleCommand says that the command was dealt with here, not that the save
        // succeeded.
        SaveTopic();
        return true;
    case CommandId::CloseChild:
        CloseWindow();
        return true;
    case CommandId::WordWrap:
        ToggleWordWrap();
        return true;
    case CommandId::AutoIndent:
        ToggleAutoIndent();
        return true;
    default:
        return RVEditChild::HandleCommand(id);
    }
}

// True means that nothing is left unsaved, which includes having had nothing to save; CanClear
// relies on this.
bool TTopicEditor::SaveTopic() {
    if (!Editor()->IsModified())
        return true;
    if (organizer_)
        organizer_->MarkChanged();
    if (!Save())
        return false;
    // This removes the copy only because the text no longer counts as modified after the save;
    // called earlier, it would write the copy instead.
    KeepUnsavedText(); // nothing is unsaved now: the recovery copy goes
    return true;
}

// True lets the text go. Yes does so only if the save succeeds, No gives up the changes, and
// Cancel keeps the editor as it is.
bool TTopicEditor::CanClear() {
    if (!Editor()->IsModified())
        return true;
    const Answer answer = AskYesNoCancel(LoadMessage(message::TopicChangedTitle),
                                         LoadMessage(message::TopicChanged),
                                         ShownName(topicName_, Editor()->Encoding()));
    if (answer == Answer::Yes)
        return SaveTopic();
    return answer == Answer::No;
}

std::string TTopicEditor::NameInReadMessage() const {
    return ShownName(topicName_, Editor()->Encoding());
}

void TTopicEditor::showCheckMarks() {
    BuiltMenu* menu = KindMenu();
    if (!menu)
        return;
    for (const auto& [id, on] : {std::pair{CommandId::WordWrap, wordWrap_},
                                 std::pair{CommandId::AutoIndent, autoIndent_}}) {
        if (QAction* item = menu->Action(id)) {
            item->setCheckable(true);
            item->setChecked(on);
        }
    }
}

void TTopicEditor::BecameActive() {
    showCheckMarks();
}

// Auto indent is changed on the living control, so unlike word wrap it keeps the caret and the
// undo steps.
void TTopicEditor::ToggleAutoIndent() {
    autoIndent_ = !autoIndent_;
    showCheckMarks();
    Editor()->SetAutoIndent(autoIndent_);
    if (organizer_) {
        organizer_->SetTopicAutoIndent(topicName_, autoIndent_);
        organizer_->SetDefaultAutoIndent(autoIndent_);
    }
}

void TTopicEditor::ToggleWordWrap() {
    wordWrap_ = !wordWrap_;
    showCheckMarks();
    if (organizer_) {
        organizer_->SetTopicWordWrap(topicName_, wordWrap_);
        organizer_->SetDefaultWordWrap(wordWrap_);
    }
    // The control is made again with the other wrapping; the text and its modified state
    // move over, the caret starts at the beginning.
    std::string text;
    try {
        text = Editor()->Text();
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return;
    }
    const bool modified = Editor()->IsModified();
    TTopicEdit* rebuilt = nullptr;
    try {
        rebuilt = new TTopicEdit(this, autoIndent_, wordWrap_);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(message::CannotCreateEditor));
        return;
    }
    // The old control's geometry, text and modified state are all read before ReplaceEditor puts
    // the new one in its place.
    rebuilt->setGeometry(Editor()->geometry());
    equip(rebuilt);
    // Comes after equip, since the bytes are read in the control's encoding.
    rebuilt->SetText(text);
    // SetText leaves the text unmodified, so the old state has to be put back after it; otherwise
    // unsaved changes could be closed without a question.
    rebuilt->SetModified(modified);
    ReplaceEditor(rebuilt);
    rebuilt->setFocus();
}

// --- Markup -------------------------------------------------------------------------------

void TTopicEditor::DropTopics(TTopicListBox& source) {
    QWidget* boxOwner = Frame() ? static_cast<QWidget*>(Frame()) : this;
    // Markup holds only a topic's name, and FollowMarkup looks it up in this editor's own
    // notebook, so a name from another one would lead nowhere or to the wrong topic.
    if (OrganizerOf(&source) != organizer_) {
        lfb::InfoBox(boxOwner, LoadMessage(message::InsertJumpTitle),
                     LoadMessage(message::JumpFromOtherNotebook));
        return;
    }
    const std::vector<std::string> names = source.SelectedNames();
    if (names.empty())
        return;
    if (names.size() > 1) {
        lfb::InfoBox(boxOwner, LoadMessage(message::InsertJumpTitle),
                     LoadMessage(message::DragOnlyOne));
        return;
    }
    // The closing mark inside a name would end the markup early, and following it would look for a
    // shortened name.
    if (names.front().find(kMarkupClose) != std::string::npos) {
        lfb::InfoBox(boxOwner, LoadMessage(message::InsertJumpTitle), kNameEndsMarkupFormat,
                     ShownName(names.front(), Editor()->Encoding()));
        return;
    }
    TInsertJumpDialog dialog(this);
    const int result = ui().runDialog(&dialog);
    if (result == TInsertJumpDialog::kCancelId)
        return;
    // Cancel has been dealt with above, so every result other than kReferenceId makes a jump.
    const MarkupKind kind =
        result == TInsertJumpDialog::kReferenceId ? MarkupKind::Reference : MarkupKind::Jump;
    if (!Editor()->ReplaceSelection(MarkupFor(kind, names.front())))
        QApplication::beep(); // the text is full
    ActivateChild();
}

void TTopicEditor::FollowMarkup() {
    const TTopicEdit* edit = Editor();
    const std::size_t caret = edit->CaretByte();
    const std::string text = edit->Text();
    // What the scan reads: the text up to kMarkupScanWindow characters past the caret, and
    // of that no more than the last kMarkupScanBlock - 1 bytes.
    const std::size_t end = std::min(text.size(), caret + kMarkupScanWindow);
    // Were the block 100, an end of 99 would give begin 0 and an end of 250 would give 151, 99
    // bytes in both cases. kMarkupScanWindow must stay below kMarkupScanBlock: otherwise begin
    // could pass the caret, and the unsigned caret - begin below would wrap.
    const std::size_t begin = end >= kMarkupScanBlock ? end - (kMarkupScanBlock - 1) : 0;
    const std::optional<std::string> name =
        MarkupNameAtCaret(std::string_view(text).substr(begin, end - begin), caret - begin);
    if (!name || !organizer_)
        return;
    // A name that is no topic of the notebook: say so rather than do nothing.
    if (!organizer_->Book().topics.Contains(*name)) {
        InfoBox(kNotebookBoxTitle, LoadMessage(message::CannotFind),
                ShownName(*name, edit->Encoding()));
        return;
    }
    organizer_->OpenTopicByName(*name);
}

// --- Factory ------------------------------------------------------------------------------

MdiChildInterface* MakeTopicEditor(const TopicEditorRequest& request) {
    TTopicEditor* editor = nullptr;
    try {
        editor =
            new TTopicEditor(request.organizer, request.frame, request.topicName, request.caption,
                             request.workPath, request.wordWrap, request.autoIndent);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return nullptr;
    }
    // A failed editor was never set up and is deleted here; the caller gets null, as it does when
    // memory runs out.
    if (editor->Failed()) {
        delete editor;
        return nullptr;
    }
    editor->SetupWindow();
    return editor;
}

// --- For the Organizer's notebook-wide commands -----------------------------------------

std::string TTopicEditor::CurrentText() const {
    return Editor()->Text();
}

namespace {

// How many characters of the control the first `bytes` bytes of `line` are.
int CharactersOf(const QString& line, std::size_t bytes, TextEncoding encoding) {
    // One byte is one character here, so the count is returned without looking at the line; it may
    // exceed the line's length, which PositionOf checks.
    if (encoding == TextEncoding::Windows1252)
        return static_cast<int>(bytes);
    // The line is turned into bytes, cut, and turned back to be counted. In UTF-8 "né" is three
    // bytes, so 3 gives 2 characters. The count is in UTF-16 units, as cursor positions are: an
    // emoji of four bytes counts as 2. A byte count past the end gives the whole line.
    const std::string stored = QStringToStoredText(line, encoding).value_or(std::string());
    return static_cast<int>(
        StoredTextToQString(std::string_view(stored).substr(0, bytes), encoding).size());
}

// The document position of byte `column` of line `line`, or -1 when there is no such place.
int PositionOf(const QTextDocument* document, std::size_t line, std::size_t column,
               TextEncoding encoding) {
    const QTextBlock block = document->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid())
        return -1;
    const int characters = CharactersOf(block.text(), column, encoding);
    // A block's length includes its paragraph separator. For "abc" at position 10 the length is 4:
    // column 3 gives 13, the end of the line, and column 4 in Windows-1252 gives -1.
    if (characters > block.length() - 1)
        return -1;
    return block.position() + characters;
}

// The end of `length` bytes from `from` within its line.
int EndOf(const QTextDocument* document, int from, std::size_t length, TextEncoding encoding) {
    // The length is not checked against the end of the line in Windows-1252; SelectPlace limits
    // the result to the document itself.
    const QTextBlock block = document->findBlock(from);
    const QString rest = block.text().mid(from - block.position());
    return from + (encoding == TextEncoding::Windows1252 ? static_cast<int>(length)
                                                          : CharactersOf(rest, length, encoding));
}

} // namespace

// The spans must be in ascending order, must not overlap, and must have been found in the present
// text, since their lines and columns are used as they stand.
bool TTopicEditor::ReplaceSpans(const std::vector<NameSpan>& spans, std::string_view text) {
    TTopicEdit* edit = Editor();
    if (edit->isReadOnly())
        return false;
    // The final size is worked out before anything is touched, so a refusal leaves the text whole.
    // With 100 bytes, two spans of 4 and a replacement of 6, it goes 100, 102, 104.
    std::size_t length = edit->ByteLength();
    for (const NameSpan& span : spans)
        length = length - span.length + text.size();
    if (length > edit->Limit())
        return false;
    QTextDocument* document = edit->document();
    const TextEncoding encoding = edit->Encoding();
    const QString replacement = StoredTextToQString(text, encoding);
    QTextCursor cursor(document);
    // The edit block makes all the replacements one step for Undo.
    cursor.beginEditBlock();
    // From the last to the first, so that each span is still where it was found.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        // With spans at columns 2 and 10 of one line, replacing the first one first by a longer
        // text would move the second away from column 10.
        const int from = PositionOf(document, it->line, it->column, encoding);
        if (from < 0)
            continue;
        cursor.setPosition(from);
        // The first setPosition moved anchor and caret together; keeping the anchor now selects
        // the span, and insertText replaces what is selected.
        cursor.setPosition(EndOf(document, from, it->length, encoding), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    return true;
}

void TTopicEditor::SelectPlace(std::size_t line, std::size_t column, std::size_t length) {
    TTopicEdit* edit = Editor();
    const int from = PositionOf(edit->document(), line, column, edit->Encoding());
    if (from < 0)
        return;
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    // The character count includes the final separator, so the last valid position is one less: 3
    // for a document holding "abc".
    const int end = std::min(EndOf(edit->document(), from, length, edit->Encoding()),
                             edit->document()->characterCount() - 1);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // The cursor made above is separate from the control's own, so the selection shows only once
    // it is handed over.
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void TTopicEditor::SetFindText(const std::string& text, bool caseSensitive) {
    SetSearchText(text, caseSensitive);
}

void TTopicEditor::SetTextEncoding(TextEncoding encoding) {
    const TextEncoding from = Editor()->Encoding();
    if (from == encoding)
        return;
    // The topic is now named in the new encoding too (the same characters).
    if (const TextConversion name = ConvertText(topicName_, from, encoding); name.ok()) {
        // When the name cannot be converted, name and caption stay as they were, while the control
        // still changes its encoding.
        topicName_ = name.text;
        caption_ = ShortenedName(topicName_);
    }
    // Must come before the recovery copy is written, because Text() gives its bytes in the
    // control's current encoding.
    Editor()->SetEncoding(encoding);
    // The copy kept for recovery is written again in the new encoding.
    if (Editor()->IsModified())
        KeepUnsavedText();
}

} // namespace lfb
