#include "shell/OrganizerFrame.h"

#include "platform/HelpViewer.h"
#include "recovery/OrphanedAreas.h"
#include "shell/ChildHelpers.h"
#include "store/WorkArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <new>
#include <utility>

namespace lfb {
namespace {

// How often notebooks handed over while the frame was busy are tried again.
constexpr int kHandOverRetryMs = 200;

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const std::size_t start = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (upper(text[start + i]) != upper(suffix[i]))
            return false;
    return true;
}

// A work directory that no window took over.
void RemoveWorkDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove(dir, ec);
}

constexpr bool kStartupBox = true;
constexpr const char* kAppTitle = "LeafBooks";
constexpr const char* kRecoveryQuestion =
    "Recover the unsaved changes of %s (%s changed, last at %s)?\n\n%s\n\n"
    "Yes: open it with the changes, to look at them and save\nNo: discard them\n"
    "Cancel: ask again at the next start";
// Changes with no editor text behind them (topics added, deleted, renamed, or saved from their
// editors but not into the notebook): "0 topics changed" would read as nothing to recover.
constexpr const char* kRecoveryQuestionNoCount =
    "Recover the unsaved changes of %s (last changed at %s)?\n\n%s\n\n"
    "Yes: open it with the changes, to look at them and save\nNo: discard them\n"
    "Cancel: ask again at the next start";

bool IsCancel(int result) {
    return result == QDialog::Rejected || result == static_cast<int>(Answer::Cancel);
}

} // namespace

TOrganizerFrame::TOrganizerFrame(const std::string& caption, FrameWindows windows,
                                 std::string commandLine)
    : RVMDIFrame(caption, kFrameMenuName, kFrameWindowPopup), windows_(std::move(windows)),
      commandLine_(std::move(commandLine)) {
    // The frame's first paint starts the program: the client area paints whenever the frame
    // does, so its paints are watched.
    MdiArea()->viewport()->installEventFilter(this);
}

TOrganizerFrame::~TOrganizerFrame() {
    MdiArea()->viewport()->removeEventFilter(this);
    if (ErrorOwner == this)
        ErrorOwner = nullptr;
}

bool TOrganizerFrame::AcceptNotebookName(const std::string& path) {
    return EndsWithNoCase(path, kNotebookExtension);
}

// --- Start-up -----------------------------------------------------------------------------

bool TOrganizerFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == MdiArea()->viewport()) {
        ErrorOwner = this;
        if (!startupDone_) {
            startupDone_ = true;
            // Not from inside the paint: the start-up box runs its own loop.
            QMetaObject::invokeMethod(this, &TOrganizerFrame::RunStartup, Qt::QueuedConnection);
        }
    }
    return RVMDIFrame::eventFilter(watched, event);
}

void TOrganizerFrame::RunStartup() {
    if (startupRan_)
        return;
    startupRan_ = startupDone_ = true;
    ErrorOwner = this;
    if (const AboutBoxFactory& factory = windows_.aboutBox) {
        std::unique_ptr<QDialog> box;
        try {
            box = factory(this, kStartupBox);
        } catch (const std::bad_alloc&) {
        }
        if (!box) {
            ShowError(LoadMessage(msg::NoMemory));
            close();
            return;
        }
        const int result = ui().runDialog(box.get());
        if (IsCancel(result)) {
            close();
            return;
        }
    }
    OfferRecovery();
    if (ending_)
        return;
    if (!commandLine_.empty())
        openOrActivate(commandLine_);
    startupFinished_ = true;
    openHandedOver();
}

void TOrganizerFrame::OfferRecovery() {
    // The areas taken back open once every question is answered: an Organizer reading its
    // notebook behind the next question would take that box's keyboard focus.
    std::vector<std::pair<std::string, std::string>> takenBack; // notebook, work area
    auto takenAlready = [&](const std::string& name) {
        return OpenNotebookRegistry().Lookup(name) ||
               std::any_of(takenBack.begin(), takenBack.end(),
                           [&](const auto& taken) { return SameNotebookFile(taken.first, name); });
    };
    for (const OrphanedArea& area : FindOrphanedAreas()) {
        if (ending_)
            return; // the areas not asked about, or not yet opened, stay for the next start
        // An area that holds nothing the notebook file does not hold has nothing to offer.
        if (!area.hasChanges) {
            DiscardArea(area.workDir);
            continue;
        }
        const bool untitled = area.record.notebook.empty();
        const std::string name = untitled ? std::string(kUntitled) : area.record.notebook;
        // One Organizer per notebook: a second area of a notebook already taken back waits,
        // whole, for the next start.
        if (!untitled && takenAlready(name))
            continue;
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", std::localtime(&area.lastChange));
        const ShownPath shownName(FileNamePart(name));
        const std::string changed =
            area.unsavedTopics == 1 ? "1 topic" : std::to_string(area.unsavedTopics) + " topics";
        const Answer answer =
            area.unsavedTopics == 0
                ? AskYesNoCancel(this, kAppTitle, kRecoveryQuestionNoCount, shownName, when,
                                 ShownPath(name))
                : AskYesNoCancel(this, kAppTitle, kRecoveryQuestion, shownName, changed, when,
                                 ShownPath(name));
        switch (answer) {
        case Answer::Yes:
            takenBack.emplace_back(name, area.workDir);
            break;
        case Answer::No:
            DiscardArea(area.workDir);
            break;
        default:
            break; // asked again at the next start
        }
    }
    if (ending_)
        return;
    // Each Organizer finds its area's record and takes the area over as it is.
    for (const auto& [name, workDir] : takenBack)
        openOrganizer(name, workDir);
}

void TOrganizerFrame::OpenHandedOver(const std::string& path) {
    handedOver_.push_back(path);
    openHandedOver();
}

void TOrganizerFrame::openHandedOver() {
    if (!startupFinished_ || ending_ || handedOver_.empty())
        return; // the end of the start-up comes back here
    // Not inside a modal dialog or a long operation (a print job lets events in while it
    // runs): the notebooks wait until it is over.
    if (IsBusy() || !isEnabled() || QApplication::activeModalWidget()) {
        if (!handOverRetryPending_) {
            handOverRetryPending_ = true;
            QTimer::singleShot(kHandOverRetryMs, this, [this] {
                handOverRetryPending_ = false;
                openHandedOver();
            });
        }
        return;
    }
    for (const std::string& path : std::exchange(handedOver_, {}))
        openOrActivate(path);
}

// --- Notebook commands --------------------------------------------------------------------

bool TOrganizerFrame::openOrganizer(const std::string& name, const std::string& workDir) {
    MdiChildInterface* child = nullptr;
    if (const OrganizerFactory& factory = windows_.organizer) {
        try {
            child = factory(name, workDir, this);
        } catch (const std::bad_alloc&) {
            child = nullptr;
        }
    }
    if (!child) {
        ShowError(LoadMessage(msg::NoMemory));
        RemoveWorkDir(workDir);
        return false;
    }
    return MakePendingChild(child);
}

bool TOrganizerFrame::NewNotebook() {
    const std::optional<std::string> workDir = MakeWorkDir();
    if (!workDir) {
        ShowError(LoadMessage(msg::CannotCreateTemp));
        return false;
    }
    return openOrganizer(kUntitled, *workDir);
}

bool TOrganizerFrame::OpenNotebook() {
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.owner = this;
    request.title = LoadMessage(msg::OpenLeafBook);
    request.filterDescription = kNotebookFilter;
    request.filterPattern = kNotebookPattern;
    request.initialName = kNotebookPattern;
    request.defaultExtension = "LFB";
    request.flags = kOpenNotebookFlags;
    request.accept = &TOrganizerFrame::AcceptNotebookName;
    const std::optional<std::string> path = ui().chooseFile(request);
    if (!path)
        return false;
    return openOrActivate(*path);
}

bool TOrganizerFrame::openOrActivate(const std::string& path) {
    if (MdiChildInterface* open = OpenNotebookRegistry().Lookup(path)) {
        ActivateChild(open);
        return true;
    }
    return OpenNotebookFile(path);
}

bool TOrganizerFrame::OpenNotebookFile(const std::string& path) {
    const std::optional<std::string> workDir = MakeWorkDir();
    if (!workDir) {
        ShowError(LoadMessage(msg::CannotCreateTemp));
        return false;
    }
    return openOrganizer(path, *workDir);
}

// --- Frame commands and closing -----------------------------------------------------------

void TOrganizerFrame::showAbout() {
    std::unique_ptr<QDialog> box;
    if (const AboutBoxFactory& factory = windows_.aboutBox) {
        try {
            box = factory(this, !kStartupBox);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!box) {
        ShowError(LoadMessage(msg::NoMemory));
        return;
    }
    ui().runDialog(box.get());
}

bool TOrganizerFrame::HandleFrameCommand(CommandId id) {
    switch (id) {
    case CommandId::NewLeafbook:
        NewNotebook();
        return true;
    case CommandId::OpenLeafbook:
        OpenNotebook();
        return true;
    case CommandId::ViewTextFile:
        if (const TextViewerCommand& command = windows_.textViewer)
            command(this);
        return true;
    case CommandId::CloseAllTopics:
        CloseAllOfKind(KindTopicEditor);
        return true;
    case CommandId::CloseAllWindows:
        CloseChildren();
        return true;
    case CommandId::Exit:
        close();
        return true;
    case CommandId::HelpContents:
        helpViewer().showContents(kProgramHelpFile);
        return true;
    case CommandId::HelpOnHelp:
        helpViewer().showHelpOnHelp(kProgramHelpFile);
        return true;
    case CommandId::About:
        showAbout();
        return true;
    default:
        return RVMDIFrame::HandleFrameCommand(id);
    }
}

void TOrganizerFrame::closeEvent(QCloseEvent* event) {
    if (!CloseChildren() || !helpViewer().quit(kProgramHelpFile)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace lfb
