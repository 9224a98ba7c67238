// The commands on the notebook as a whole: Save, Save As, Merge, Import and Test Help.
#include "organizer/Organizer.h"

#include "fileio/SafeReplace.h"
#include "helpgen/CompilerRun.h"
#include "helpgen/qt/HelpRtf.h"
#include "helpgen/HelpSettings.h"
#include "organizer/OrganizerTexts.h"
#include "platform/HelpViewer.h"
#include "shell/ChildHelpers.h"
#include "shell/OrganizerFrame.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"

namespace lfb {

using namespace organizer;

namespace {

using namespace fileflag;
// Save As: path must exist, no read-only file, read-only box hidden, name check hooked.
constexpr unsigned kSaveNotebookFlags =
    NoReadOnlyReturn | PathMustExist | EnableHook | HideReadOnly;
// Merge: as Save As without the hook.
constexpr unsigned kMergeFileFlags = NoReadOnlyReturn | PathMustExist | HideReadOnly;
// Import: the file must exist, read-only box hidden.
constexpr unsigned kImportFileFlags = FileMustExist | HideReadOnly;
static_assert(kSaveNotebookFlags == 0x8824 && kMergeFileFlags == 0x8804 &&
              kImportFileFlags == 0x1004);
constexpr const char* kNotebookSaveFilter = "Leafbook Files (*.LFB)";
constexpr const char* kUntitledMergeName = "UNTITLED.TXT";

// `path` with its last three characters replaced by `ext` (the whole of a shorter path).
std::string WithLastThree(const std::string& path, const char* ext) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + ext;
}

// A Merge or Import file request that also offers the UTF-8 text type; `encoding` follows
// the type chosen (the first, the notebook's own bytes, unless the user picks the other).
std::optional<std::string> ChooseTextFile(FileRequest request, TextFileEncoding& encoding) {
    request.otherTypes = {kUtf8TextFilesFilter};
    int type = request.type;
    request.chosenType = &type;
    std::optional<std::string> path = ui().chooseFile(request);
    encoding = type == 1 ? TextFileEncoding::Utf8 : TextFileEncoding::AsStored;
    return path;
}

} // namespace

bool TOrganizer::SaveUnderName() {
    BusyScope busy;
    const bool ok = SaveNotebook(book_, notebookName_);
    if (ok)
        book_.changed = false;
    return ok;
}

bool TOrganizer::Save() {
    if (untitled_)
        return SaveAs();
    if (!CloseTopicEditors())
        return false;
    if (ChangedOnDisk(book_, notebookName_)) {
        switch (AskYesNoCancel(kBoxTitle, kChangedOnDiskQuestion, ShownPath(notebookName_))) {
        case Answer::Yes:
            break;
        case Answer::No:
            return SaveAs();
        default:
            return false;
        }
    }
    if (SaveUnderName())
        return true;
    // A read-only notebook is refused (message 27); the changes can still go to another name.
    return IsReadOnlyFile(ResolveLinks(notebookName_)) && SaveAs();
}

bool TOrganizer::SaveAs() {
    if (!CloseTopicEditors())
        return false;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.owner = this;
    request.title = LoadMessage(message::SaveTitle);
    request.filterDescription = kNotebookSaveFilter;
    request.filterPattern = kNotebookPattern;
    request.initialName = untitled_ ? std::string() : FileNamePart(notebookName_);
    request.defaultExtension = "LFB";
    request.flags = kSaveNotebookFlags;
    request.accept = &TOrganizerFrame::AcceptNotebookName;
    // The notebook keeps its encoding unless the other type is chosen.
    request.otherTypes = {kUnicodeNotebookFilter};
    request.type = book_.encoding == TextEncoding::Utf8 ? 1 : 0;
    int type = request.type;
    request.chosenType = &type;
    const std::optional<std::string> chosen = ui().chooseFile(request);
    if (!chosen)
        return false;
    // One Organizer per notebook file: saved over from here, another Organizer's notebook
    // would have two windows each saving over the other's changes.
    if (Frame() && Frame()->OpenNotebookRegistry().Lookup(*chosen, this)) {
        InfoBox(kBoxTitle, kOpenElsewhereMessage, ShownPath(*chosen));
        return false;
    }
    const TextEncoding encoding = type == 1 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    if (encoding != book_.encoding && !ConvertTo(encoding))
        return false;
    if (!untitled_ && SameNotebookFile(*chosen, notebookName_))
        return SaveUnderName();
    if (FileExists(*chosen) &&
        AskYesNoCancel(LoadMessage(message::SaveTitle), LoadMessage(message::OverwriteNotebook),
                       ShownPath(*chosen)) != Answer::Yes)
        return false;

    // The new name is locked before it is written, and the old one let go after.
    NotebookLock newLock;
    if (!LockNotebook(*chosen, newLock))
        return false;
    const std::string oldName = notebookName_;
    notebookName_ = *chosen;
    if (!SaveUnderName()) {
        notebookName_ = oldName;
        return false;
    }
    lock_ = std::move(newLock);
    untitled_ = false;
    RegisterNotebook();
    SetPathCaption(notebookName_);
    return true;
}

void TOrganizer::Merge() {
    if (!CloseTopicEditors())
        return;
    TextFileEncoding encoding;
    const std::optional<std::string> path = ChooseTextFile(
        TextFileRequest(FileRequest::Kind::Save, this, LoadMessage(message::MergeTitle),
                        untitled_ ? std::string(kUntitledMergeName)
                                  : WithLastThree(FileNamePart(notebookName_), "TXT"),
                        kMergeFileFlags),
        encoding);
    if (!path)
        return;
    if (FileExists(*path) &&
        AskYesNoCancel(LoadMessage(message::MergeTitle), LoadMessage(message::OverwriteText),
                       ShownPath(*path)) != Answer::Yes)
        return;
    // In the notebook's encoding, as the topics it goes between.
    const std::optional<std::string> line = ui().inputStoredText(
        this, LoadMessage(message::MergeTitle), LoadMessage(message::IdentifyingLinePrompt),
        MergeIdLine(), kIdLineLimit, book_.encoding);
    if (!line)
        return;
    MergeIdLine() = *line;
    BusyScope busy;
    MergeTopics(book_, *path, *line, encoding);
}

void TOrganizer::Import() {
    TextFileEncoding encoding;
    const std::optional<std::string> path = ChooseTextFile(
        TextFileRequest(FileRequest::Kind::Open, this, LoadMessage(message::ImportTitle),
                        kTextFilesPattern, kImportFileFlags),
        encoding);
    if (!path)
        return;
    // In the notebook's encoding, as the lines it is compared with.
    std::optional<std::string> line = ui().inputStoredText(
        this, LoadMessage(message::ImportTitle), LoadMessage(message::IdentifyingLinePrompt),
        ImportIdLine(), kIdLineLimit, book_.encoding);
    if (!line)
        return;
    ImportIdLine() = TrimRight(*line);
    if (line->empty())
        return;
    ImportTopics(book_, *path, *line, encoding);
}

void TOrganizer::TestHelp() {
    // An untitled notebook has no help file name yet: the same refusal as Create Help's.
    if (untitled_) {
        ShowError(kSaveBeforeHelp);
        return;
    }
    // What Create Help makes for this notebook.
    const std::string helpFile = HelpToTest(DeriveHelpPaths(notebookName_), helpSettings());
    if (FileExists(helpFile))
        helpViewer().openFile(helpFile);
    else
        ShowError(LoadMessage(message::HelpNotFound), ShownPath(helpFile));
}

} // namespace lfb
