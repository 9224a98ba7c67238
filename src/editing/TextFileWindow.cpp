#include "editing/TextFileWindow.h"

#include "editing/EditorTexts.h"
#include "editing/TopicEdit.h"
#include "fileio/PosixFile.h"
#include "fileio/SafeReplace.h"
#include "platform/qt/AnsiText.h"
#include "printing/PrintServices.h"
#include "resources/Commands.h"
#include "shell/ChildHelpers.h"
#include "shell/MdiApp.h"
#include "messages/Messages.h"
#include "store/NotebookConversion.h"

#include <QEvent>
#include <QTextDocument>

#include <algorithm>
#include <new>
#include <sys/stat.h>

namespace lfb {

using namespace editing;

namespace {

constexpr unsigned kExportDialogFlags =
    fileflag::NoReadOnlyReturn | fileflag::PathMustExist | fileflag::HideReadOnly;

// An error box owned by `owner` under `title` (the windows' own file errors).
void FileErrorBox(QWidget* owner, const std::string& text) {
    ui().messageBox(owner, kAppName, text, box::Error);
    FlushPaints(nullptr);
}

} // namespace

TTextFileWindow::TTextFileWindow(QWidget* parent, const std::string& title,
                                 const std::string& fileName)
    : QWidget(parent), editor_(new TTopicEdit(this, true, false)), fileName_(fileName) {
    setWindowTitle(AnsiToQString(title));
    setFocusProxy(editor_);
}

TTextFileWindow::~TTextFileWindow() = default;

// --- Set-up -------------------------------------------------------------------------------

void TTextFileWindow::SetupWindow() {
    if (setUp_)
        return;
    setUp_ = true;
    SetUp();
}

void TTextFileWindow::SetUp() {
    if (!fileName_.empty() && !Read())
        SetFileName({});
}

bool TTextFileWindow::event(QEvent* event) {
    // Polished before it is first shown: the latest moment for the set-up.
    if (event->type() == QEvent::Polish && !setUp_)
        SetupWindow();
    return QWidget::event(event);
}

void TTextFileWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    editor_->setGeometry(rect());
}

void TTextFileWindow::ReplaceEditor(TTopicEdit* editor) {
    TTopicEdit* old = editor_;
    editor_ = editor;
    editor_->setParent(this);
    editor_->setGeometry(rect());
    editor_->show();
    setFocusProxy(editor_);
    // The old control may be the one whose key press asked for the change.
    old->hide();
    old->deleteLater();
}

void TTextFileWindow::SetFileName(const std::string& name) {
    fileName_ = name;
}

// --- Reading and writing ------------------------------------------------------------------

void TTextFileWindow::readFailed() {
    editor_->SetText({});
    FileErrorBox(this, LoadMessage(message::UnableToRead, NameInReadMessage()));
}

void TTextFileWindow::writeFailed(const std::string& name) {
    FileErrorBox(this, LoadMessage(message::UnableToWrite, ShownPath(name)));
}

bool TTextFileWindow::Read() {
    FileDescriptor file = OpenRegularFile(fileName_);
    struct stat st;
    if (!file || ::fstat(file.get(), &st) != 0) {
        readFailed();
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0 && AcceptsEmptyFile()) {
        editor_->SetText({});
        newFile_ = false;
        return true;
    }
    if (size == 0 || size > kMaxEditBytes) {
        readFailed();
        return false;
    }
    std::string bytes(size, '\0');
    if (!ReadExactly(file.get(), bytes.data(), size)) {
        readFailed();
        return false;
    }
    file.close();
    editor_->SetEncoding(EncodingOfFile(bytes));
    editor_->SetText(bytes);
    newFile_ = false;
    return true;
}

TextEncoding TTextFileWindow::EncodingOfFile(std::string_view) const {
    return editor_->Encoding();
}

bool TTextFileWindow::Write() {
    BusyScope busy;
    std::string text;
    try {
        text = editor_->Text();
    } catch (const std::bad_alloc&) {
        busy.pause();
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    // The new text replaces the file only once it is completely on the disk, so that a
    // failed save leaves the previous text in place.
    SafeReplace file(fileName_, SafeReplace::Options{.keepBackup = false});
    if (!file.begin()) {
        busy.pause();
        writeFailed(fileName_);
        return false;
    }
    file.writer().writeBinary(text.data(), text.size());
    if (!file.commit()) {
        busy.pause();
        writeFailed(fileName_);
        return false;
    }
    newFile_ = false;
    editor_->SetModified(false);
    return true;
}

bool TTextFileWindow::WriteChunked() {
    BusyScope busy;
    std::string text;
    try {
        text = editor_->Text();
    } catch (const std::bad_alloc&) {
        busy.pause();
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    // As every replaced file: the previous one becomes the backup only when the new text is
    // completely on the disk, so a failed export leaves it whole.
    SafeReplace file(fileName_);
    if (!file.begin()) {
        busy.pause();
        writeFailed(fileName_);
        return false;
    }
    for (std::size_t at = 0; at < text.size(); at += kChunkBytes)
        file.writer().writeBinary(text.data() + at, std::min(kChunkBytes, text.size() - at));
    if (!file.commit()) {
        busy.pause();
        if (file.backupInTheWay())
            FileErrorBox(this, FormatCut(kMessageBufferSize, kBackupNotReplacedMessage,
                                         ShownPath(file.backupPath()), ShownPath(fileName_)));
        else
            writeFailed(fileName_);
        return false;
    }
    newFile_ = false;
    return true;
}

bool TTextFileWindow::SaveAsText() {
    const std::optional<std::string> chosen = ui().chooseFile(
        TextFileRequest(FileRequest::Kind::Save, this, LoadMessage(message::SaveAsTextTitle),
                        kExportInitialName, kExportDialogFlags));
    if (!chosen)
        return false;

    if (FileExists(*chosen)) {
        const std::string question = LoadMessage(message::ReplaceCurrent, ShownPath(*chosen));
        if (ui().messageBox(this, LoadMessage(message::FileChanged), question, box::YesNo) !=
            Answer::Yes)
            return false;
        FlushPaints(nullptr);
    }

    // The chosen file is an exported copy: the window goes on with its own file.
    const std::string ownName = fileName_;
    const bool ownNewFile = newFile_;
    SetFileName(*chosen);
    WriteChunked();
    SetFileName(ownName);
    newFile_ = ownNewFile;
    return true;
}

bool TTextFileWindow::Save() {
    if (!editor_->IsModified())
        return true;
    return newFile_ ? SaveAsText() : Write();
}

bool TTextFileWindow::CanClear() {
    if (!editor_->IsModified())
        return true;
    std::string question =
        fileName_.empty()
            ? std::string(LoadMessage(message::UntitledChanged))
            : std::string(LoadMessage(message::NamedFileChanged, ShownPath(fileName_)));
    if (question.size() > std::size_t(kFileQuestionLimit))
        question.resize(kFileQuestionLimit);
    const Answer answer = AskYesNoCancel(this, LoadMessage(message::FileChanged), question.c_str());
    if (answer == Answer::Yes)
        return Save();
    return answer == Answer::No;
}

void TTextFileWindow::PrintText() {
    std::string text;
    try {
        text = editor_->Text();
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return;
    }
    // The title is printed in the text's encoding. A caption that encoding has no bytes for
    // (a file named in another script) has the job printed in UTF-8, the text converted.
    TextEncoding encoding = editor_->Encoding();
    std::optional<std::string> title = QStringToStoredText(windowTitle(), encoding);
    if (!title) {
        if (encoding != TextEncoding::Utf8)
            text = ConvertText(text, encoding, TextEncoding::Utf8).text;
        encoding = TextEncoding::Utf8;
        title = QStringToUtf8(windowTitle());
    }
    title->resize(encoding == TextEncoding::Utf8
                      ? Utf8CharactersLength(*title, std::size_t(kPrintTitleLimit))
                      : std::min(title->size(), std::size_t(kPrintTitleLimit)));
    PrintTextBuffer(this, *title, text, {}, encoding);
}

// --- Search and replace -------------------------------------------------------------------

void TTextFileWindow::Find() {
    FindDialog dialog(this, search_.text, search_.caseSensitive, kFindTextLimit,
                      editor_->Encoding());
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return;
    search_.text = dialog.Text();
    search_.caseSensitive = dialog.CaseSensitive();
    search_.replacing = false;
    FlushPaints(nullptr);
    runSearch();
}

void TTextFileWindow::SetSearchText(const std::string& text, bool caseSensitive) {
    search_.text = text;
    search_.caseSensitive = caseSensitive;
    search_.replacing = false;
}

void TTextFileWindow::Replace() {
    ReplaceDialog dialog(this, search_, kFindTextLimit, editor_->Encoding());
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return;
    dialog.Apply(search_);
    search_.replacing = true;
    FlushPaints(nullptr);
    runSearch();
}

void TTextFileWindow::FindNext() {
    // Nothing to repeat yet: ask what to find.
    if (search_.text.empty())
        Find();
    else
        runSearch();
}

bool TTextFileWindow::selectNext() {
    QTextDocument::FindFlags flags;
    if (search_.caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    // From the end of the selection on.
    const QTextCursor found =
        editor_->document()->find(StoredTextToQString(search_.text, editor_->Encoding()),
                                  editor_->textCursor(), flags);
    if (found.isNull())
        return false;
    editor_->setTextCursor(found);
    editor_->ensureCursorVisible();
    return true;
}

void TTextFileWindow::runSearch() {
    if (search_.text.empty())
        return;
    int replaced = 0;
    while (true) {
        if (!selectNext()) {
            const bool silent =
                search_.replacing && search_.replaceAll && !search_.promptOnReplace && replaced > 0;
            if (!silent) {
                ui().messageBox(this, kFindErrorTitle,
                                FormatCut(kMessageBufferSize, kNotFoundFormat,
                                          MessageText(search_.text, editor_->Encoding())),
                                box::Error);
                FlushPaints(nullptr);
            }
            return;
        }
        if (!search_.replacing)
            return;
        bool replace = true;
        if (search_.promptOnReplace) {
            const Answer answer = AskYesNoCancel(this, kReplaceTitle, kReplaceQuestion);
            if (answer == Answer::None)
                return;
            replace = answer == Answer::Yes;
        }
        if (replace) {
            // A replacement that does not fit ends the command where it stands. The command's
            // replacements are one undo step.
            if (!editor_->ReplaceSelection(search_.replaceText, replaced > 0))
                return;
            ++replaced;
        }
        if (!search_.replaceAll)
            return;
    }
}

// --- Commands -----------------------------------------------------------------------------

bool TTextFileWindow::HandleCommand(CommandId id) {
    switch (id) {
    case CommandId::SaveTopic:
        Save();
        return true;
    case CommandId::SaveAsTextFile:
        SaveAsText();
        return true;
    case CommandId::PrintTopic:
        PrintText();
        return true;
    case CommandId::EditCut:
        editor_->cut();
        return true;
    case CommandId::EditCopy:
        editor_->copy();
        return true;
    case CommandId::EditPaste:
        editor_->paste();
        return true;
    case CommandId::EditDelete:
        editor_->DeleteSelection();
        return true;
    case CommandId::EditClear:
        editor_->ClearAll();
        return true;
    case CommandId::EditUndo:
        editor_->undo();
        return true;
    case CommandId::EditFind:
        Find();
        return true;
    case CommandId::EditReplace:
        Replace();
        return true;
    case CommandId::EditFindNext:
        FindNext();
        return true;
    default:
        return false;
    }
}

} // namespace lfb
