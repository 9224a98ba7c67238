#include "organizer/Organizer.h"

#include "organizer/OrganizerLayout.h"
#include "organizer/TopicEditorHook.h"
#include "organizer/TopicListBox.h"
#include "platform/HelpViewer.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/FindDialog.h"
#include "resources/Commands.h"
#include "shell/ChildHelpers.h"
#include "shell/OrganizerFrame.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/TextFile.h"
#include "store/WorkArea.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace lfb {

namespace {

constexpr const char* kBoxTitle = "LeafBooks";
constexpr const char* kUntitledName = "Untitled";

// Message numbers of the Organizer's own boxes and dialogs.
namespace om {
constexpr int ListOfTopics = 45;
constexpr int NotSavedSave = 46;
constexpr int ChangedSave = 47;
constexpr int SaveTitle = 48;
constexpr int OverwriteNotebook = 49;
constexpr int AddTopicTitle = 50;
constexpr int AddTopicPrompt = 51;
constexpr int TopicExists = 52;
constexpr int DeleteOne = 53;
constexpr int DeleteSelected = 54;
constexpr int EditedNoDelete = 55;
constexpr int EditedNoRename = 56;
constexpr int OpenOnlyOne = 57;
constexpr int RenameOnlyOne = 58;
constexpr int RenameTitle = 62;
constexpr int RenamePrompt = 63;
constexpr int ImportTitle = 65;
constexpr int IdentifyingLinePrompt = 66;
constexpr int HelpNotFound = 71;
constexpr int MergeTitle = 72;
constexpr int OverwriteText = 73;
constexpr int CannotFind = 80;
} // namespace om

// Save dialog flags of Save As: path must exist, no read-only file, read-only box hidden,
// hook enabled.
constexpr unsigned kSaveNotebookFlags = 0x8824;
// Merge's Save dialog: as Save As without the hook.
constexpr unsigned kMergeFileFlags = 0x8804;
// Import's Open dialog: file must exist, read-only box hidden.
constexpr unsigned kImportFileFlags = 0x1004;
constexpr const char* kNotebookSaveFilter = "Leafbook Files (*.LFB)";
constexpr const char* kTextFilter = "Text Files (*.TXT)";
constexpr const char* kTextPattern = "*.TXT";

// `path` with its last three characters replaced by `ext` (the whole of a shorter path).
std::string WithLastThree(const std::string& path, const char* ext) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + ext;
}

std::string Capitals(std::string text) {
    for (char& c : text)
        c = FoldCase(c);
    return text;
}

} // namespace

TOrganizer::TOrganizer(const std::string& name, const std::string& workDir,
                       TOrganizerFrame* frame, const std::string& title)
    : RVMDIChild(frame, title), notebookName_(name), untitled_(name == kUntitledName) {
    kind_ = KindOrganizer;
    LoadKindMenu(kMenuName, kChildWindowPopup);

    book_.workDir = workDir;
    book_.owner = this;
    book_.onTopicAdded = [this](const std::string& topic) { topicList_->AddName(topic); };

    setObjectName(kWindowClass);
    setProperty("windowClass", kWindowClass);
    // TODO(images): setWindowIcon(LoadIcon(kIconName)) once the image lookup exists.

    const DialogUnits units = DialogBaseUnits(font());
    const OrganizerGeometry g = OrganizerInitialLayout(units);
    frameBox_ = new QFrame(this);
    frameBox_->setObjectName(QStringLiteral("frameBox"));
    frameBox_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frameBox_->setGeometry(g.frameBox);
    listLabel_ = new QLabel(AnsiToQString(LoadMessage(om::ListOfTopics)).left(kLabelLimit),
                            this);
    listLabel_->setObjectName(QStringLiteral("listLabel"));
    listLabel_->setGeometry(g.listLabel);
    topicList_ = new TTopicListBox(this);
    topicList_->PlaceIntegral(g.topicList);
    setFocusProxy(topicList_);
    resize(OrganizerInitialSize(units));

    connect(topicList_, &TTopicListBox::openRequested, this, &TOrganizer::OpenTopic);
}

TOrganizer::~TOrganizer() {
    BeginBusy();
    RemoveWorkArea(book_);
    if (registered_ && OpenNotebookRegistry.Lookup(notebookName_) == static_cast<RVMDIChild*>(this))
        OpenNotebookRegistry.Unregister(notebookName_);
    EndBusy();
}

// --- Window -------------------------------------------------------------------------------

void TOrganizer::paintEvent(QPaintEvent* event) {
    RVMDIChild::paintEvent(event);
    // The notebook is read after the window has shown itself, outside the paint handler,
    // so that the boxes a load may show do not run inside a paint.
    if (!loadQueued_) {
        loadQueued_ = true;
        QTimer::singleShot(0, this, &TOrganizer::LoadOnFirstPaint);
    }
}

void TOrganizer::showEvent(QShowEvent* event) {
    RVMDIChild::showEvent(event);
    // The initial size is the whole window's, frame and caption included.
    if (!placed_) {
        placed_ = true;
        if (QMdiSubWindow* sub = SubWindow())
            sub->resize(OrganizerInitialSize(DialogBaseUnits(font())));
    }
}

void TOrganizer::resizeEvent(QResizeEvent* event) {
    RVMDIChild::resizeEvent(event);
    const QMdiSubWindow* sub = SubWindow();
    if (sub && sub->isMinimized())
        return;
    LayOut(event->size());
}

void TOrganizer::LayOut(QSize client) {
    const OrganizerGeometry g = OrganizerLayoutFor(DialogBaseUnits(font()), client);
    listLabel_->setGeometry(g.listLabel);
    frameBox_->setGeometry(g.frameBox);
    topicList_->PlaceIntegral(g.topicList);
    update();
}

// --- Load, close, destroy -----------------------------------------------------------------

void TOrganizer::LoadOnFirstPaint() {
    if (loaded_)
        return;
    loaded_ = true;
    BeginBusy();
    if (untitled_) {
        EndBusy();
        return;
    }
    if (!LoadNotebook(book_, notebookName_)) {
        DeleteAllWorkFiles(book_);
        EndBusy();
        CloseAfterFailedLoad();
        return;
    }
    if (OpenNotebookRegistry.Register(notebookName_, static_cast<RVMDIChild*>(this))) {
        registered_ = true;
    } else if (OpenNotebookRegistry.Failed()) {
        EndBusy();
        CloseAfterFailedLoad();
        return;
    }
    const std::vector<std::string> names = book_.topics.SortedNames();
    if (book_.topics.Failed()) {
        EndBusy();
        CloseAfterFailedLoad();
        return;
    }
    topicList_->SetRedraw(false);
    for (const auto& topic : names)
        topicList_->AddName(topic);
    topicList_->SetRedraw(true);
    topicList_->Select(0);
    EndBusy();
}

void TOrganizer::CloseAfterFailedLoad() {
    // Nothing read is worth a save question: the window goes without asking.
    book_.changed = false;
    CloseWindow();
}

bool TOrganizer::CanClose() {
    if (!CloseTopicEditors())
        return false;
    if (!book_.changed)
        return true;
    if (untitled_) {
        const int answer = AskYesNoCancel(kBoxTitle, LoadMessage(om::NotSavedSave), notebookName_);
        if (answer == static_cast<int>(Answer::Yes)) {
            SaveAs();
            return !book_.changed;
        }
        return answer == static_cast<int>(Answer::No);
    }
    const int answer = AskYesNoCancel(kBoxTitle, LoadMessage(om::ChangedSave), notebookName_);
    if (answer == static_cast<int>(Answer::Yes))
        return SaveUnderName();
    return answer == static_cast<int>(Answer::No);
}

// --- Commands -----------------------------------------------------------------------------

bool TOrganizer::HandleCommand(int id) {
    switch (static_cast<CommandId>(id)) {
    case CommandId::SaveLeafbook: Save(); return true;
    case CommandId::SaveLeafbookAs: SaveAs(); return true;
    case CommandId::CloseChild: CloseWindow(); return true;
    case CommandId::NewTopic: NewTopic(); return true;
    case CommandId::OpenTopic: OpenTopic(); return true;
    case CommandId::DeleteTopic: DeleteTopic(); return true;
    case CommandId::RenameTopic: RenameTopic(); return true;
    case CommandId::MergeTopics: Merge(); return true;
    case CommandId::ImportTopics: Import(); return true;
    case CommandId::TestHelp: TestHelp(); return true;
    case CommandId::EditFind: Find(); return true;
    case CommandId::EditFindNext: FindNext(); return true;
    // Printing, help generation and the select-topic dialog arrive with their own windows.
    case CommandId::PrintTopic:
    case CommandId::PrintAllTopics:
    case CommandId::CreateHelp:
    case CommandId::SelectTopic: return true;
    default: return false;
    }
}

bool TOrganizer::SaveUnderName() {
    BeginBusy();
    const bool ok = SaveNotebook(book_, notebookName_);
    EndBusy();
    if (ok)
        book_.changed = false;
    return ok;
}

bool TOrganizer::Save() {
    if (untitled_)
        return SaveAs();
    return CloseTopicEditors() && SaveUnderName();
}

bool TOrganizer::SaveAs() {
    if (!CloseTopicEditors())
        return false;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.owner = this;
    request.title = LoadMessage(om::SaveTitle);
    request.filterDescription = kNotebookSaveFilter;
    request.filterPattern = kNotebookPattern;
    request.initialName = untitled_ ? std::string() : FileNamePart(notebookName_);
    request.flags = kSaveNotebookFlags;
    request.accept = &TOrganizerFrame::AcceptNotebookName;
    const std::optional<std::string> chosen = ui().chooseFile(request);
    if (!chosen)
        return false;
    if (!untitled_ && *chosen == notebookName_)
        return SaveUnderName();
    if (FileExists(*chosen) &&
        AskYesNoCancel(LoadMessage(om::SaveTitle), LoadMessage(om::OverwriteNotebook), *chosen) !=
            static_cast<int>(Answer::Yes))
        return false;

    const std::string oldName = notebookName_;
    notebookName_ = *chosen;
    if (!SaveUnderName()) {
        notebookName_ = oldName;
        return false;
    }
    if (!untitled_ && registered_ &&
        OpenNotebookRegistry.Lookup(oldName) == static_cast<RVMDIChild*>(this))
        OpenNotebookRegistry.Unregister(oldName);
    untitled_ = false;
    registered_ = OpenNotebookRegistry.Register(notebookName_, static_cast<RVMDIChild*>(this));
    SetCaption(notebookName_);
    return true;
}

void TOrganizer::NewTopic() {
    std::optional<std::string> name =
        ui().inputLine(this, LoadMessage(om::AddTopicTitle), LoadMessage(om::AddTopicPrompt), {},
                       kTopicNameLimit);
    if (!name || TrimRight(*name).empty())
        return;

    BeginBusy();
    const std::string path = NextWorkFileName(book_);
    if (!book_.topics.AddTopic(*name, path)) {
        EndBusy();
        if (!book_.topics.Failed())
            InfoBox(kBoxTitle, LoadMessage(om::TopicExists), ShortenedName(*name));
        return;
    }
    book_.topics.SetTopicFlags(*name, defaultWordWrap_, defaultAutoIndent_);
    book_.changed = true;

    TextWriter file;
    if (!file.create(path)) {
        EndBusy();
        book_.topics.RemoveTopic(*name);
        ShowError(LoadMessage(msg::CannotCreateTemp));
        return;
    }
    file.write(" ");
    if (!file.close()) {
        EndBusy();
        book_.topics.RemoveTopic(*name);
        // A half-written work file belongs to no topic; leaving it would keep the work
        // directory from being removed.
        ::unlink(path.c_str());
        ShowError(LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary), path);
        return;
    }

    const int at = topicList_->AddName(*name);
    topicList_->ClearSelection();
    topicList_->Select(at);
    MdiChildInterface* editor = OpenEditor(*name, path, defaultWordWrap_, defaultAutoIndent_);
    EndBusy();
    if (editor)
        editor->Widget()->setFocus();
}

void TOrganizer::OpenTopic() {
    const int selected = topicList_->SelectedCount();
    if (selected == 0)
        return;
    if (selected > 1) {
        InfoBox(kBoxTitle, LoadMessage(om::OpenOnlyOne));
        return;
    }
    OpenTopicByName(topicList_->SelectedNames().front());
}

void TOrganizer::DeleteTopic() {
    const std::vector<int> selected = topicList_->SelectedIndices();
    if (selected.empty())
        return;
    const int answer =
        selected.size() == 1
            ? AskYesNoCancel(kBoxTitle, LoadMessage(om::DeleteOne),
                             ShortenedName(topicList_->NameAt(selected.front())))
            : AskYesNoCancel(kBoxTitle, LoadMessage(om::DeleteSelected));
    if (answer != static_cast<int>(Answer::Yes))
        return;

    topicList_->SetRedraw(false);
    BeginBusy();
    auto stop = [this] {
        EndBusy();
        topicList_->SetRedraw(true);
    };
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string topic = topicList_->NameAt(*it);
        const char* stored = book_.topics.WorkPathOf(topic);
        if (stored) {
            const std::string path = stored;
            if (TopicEditorAt(path)) {
                stop();
                InfoBox(kBoxTitle, LoadMessage(om::EditedNoDelete), ShortenedName(topic));
                return;
            }
            // A work file that is gone already counts as deleted.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                stop();
                ShowError(LoadMessage(msg::DeleteError), LoadMessage(msg::KindTemporary), path);
                return;
            }
            book_.topics.RemoveTopic(topic);
        }
        topicList_->RemoveAt(*it);
        book_.changed = true;
    }
    stop();

    topicList_->ClearSelection();
    const int count = topicList_->Count();
    if (count > 0)
        topicList_->Select(std::min(selected.front(), count - 1));
}

void TOrganizer::RenameTopic() {
    const int selected = topicList_->SelectedCount();
    if (selected == 0)
        return;
    if (selected > 1) {
        InfoBox(kBoxTitle, LoadMessage(om::RenameOnlyOne));
        return;
    }
    const std::string oldName = topicList_->SelectedNames().front();
    const char* stored = book_.topics.WorkPathOf(oldName);
    if (!stored)
        return;
    const std::string path = stored;
    int wordWrap = defaultWordWrap_, autoIndent = defaultAutoIndent_;
    book_.topics.GetTopicFlags(oldName, wordWrap, autoIndent);
    if (TopicEditorAt(path)) {
        InfoBox(kBoxTitle, LoadMessage(om::EditedNoRename), ShortenedName(oldName));
        return;
    }

    std::optional<std::string> newName = ui().inputLine(
        this, LoadMessage(om::RenameTitle), LoadMessage(om::RenamePrompt), oldName, kTopicNameLimit);
    if (!newName || TrimRight(*newName).empty())
        return;
    if (!book_.topics.AddTopic(*newName, path)) {
        if (!book_.topics.Failed())
            InfoBox(kBoxTitle, LoadMessage(om::TopicExists), ShortenedName(*newName));
        return;
    }
    book_.topics.SetTopicFlags(*newName, wordWrap, autoIndent);

    BeginBusy();
    book_.changed = true;
    const int oldAt = topicList_->FindExact(oldName);
    if (oldAt >= 0)
        topicList_->RemoveAt(oldAt);
    book_.topics.RemoveTopic(oldName);
    const int at = topicList_->AddName(*newName);
    topicList_->ClearSelection();
    topicList_->Select(at);
    EndBusy();
}

// --- Find ---------------------------------------------------------------------------------

void TOrganizer::Find() {
    FindDialog dialog(this, findText_, findCaseSensitive_, kFindTextLimit);
    if (ui().runDialog(&dialog) != QDialog::Accepted)
        return;
    findText_ = dialog.Text();
    findCaseSensitive_ = dialog.CaseSensitive();
    if (findText_.empty())
        return;
    FlushPaints(nullptr);
    Search();
}

void TOrganizer::FindNext() {
    if (findText_.empty())
        Find();
    else
        Search();
}

void TOrganizer::Search() {
    const int count = topicList_->Count();
    if (count == 0)
        return;
    std::vector<int> selected = topicList_->SelectedIndices();
    if (selected.size() != 1) {
        topicList_->ClearSelection();
        topicList_->Select(0);
        selected = {0};
    }
    const std::string pattern = findCaseSensitive_ ? findText_ : Capitals(findText_);
    for (int i = selected.front() + 1; i < count; ++i) {
        const std::string text =
            findCaseSensitive_ ? topicList_->NameAt(i) : Capitals(topicList_->NameAt(i));
        if (text.find(pattern) != std::string::npos) {
            topicList_->ClearSelection();
            topicList_->Select(i);
            return;
        }
    }
    InfoBox(kBoxTitle, LoadMessage(om::CannotFind), findText_);
}

// --- Merge and import ---------------------------------------------------------------------

void TOrganizer::Merge() {
    if (!CloseTopicEditors())
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.owner = this;
    request.title = LoadMessage(om::MergeTitle);
    request.filterDescription = kTextFilter;
    request.filterPattern = kTextPattern;
    request.initialName =
        untitled_ ? std::string("UNTITLED.TXT") : WithLastThree(FileNamePart(notebookName_), "TXT");
    request.flags = kMergeFileFlags;
    const std::optional<std::string> path = ui().chooseFile(request);
    if (!path)
        return;
    if (FileExists(*path) &&
        AskYesNoCancel(LoadMessage(om::MergeTitle), LoadMessage(om::OverwriteText), *path) !=
            static_cast<int>(Answer::Yes))
        return;
    const std::optional<std::string> line =
        ui().inputLine(this, LoadMessage(om::MergeTitle), LoadMessage(om::IdentifyingLinePrompt),
                       MergeIdLine(), kIdLineLimit);
    if (!line)
        return;
    MergeIdLine() = *line;
    BeginBusy();
    MergeTopics(book_, *path, *line);
    EndBusy();
}

void TOrganizer::Import() {
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.owner = this;
    request.title = LoadMessage(om::ImportTitle);
    request.filterDescription = kTextFilter;
    request.filterPattern = kTextPattern;
    request.initialName = kTextPattern;
    request.flags = kImportFileFlags;
    const std::optional<std::string> path = ui().chooseFile(request);
    if (!path)
        return;
    std::optional<std::string> line =
        ui().inputLine(this, LoadMessage(om::ImportTitle), LoadMessage(om::IdentifyingLinePrompt),
                       ImportIdLine(), kIdLineLimit);
    if (!line)
        return;
    ImportIdLine() = TrimRight(*line);
    if (line->empty())
        return;
    ImportTopics(book_, *path, *line);
}

void TOrganizer::TestHelp() {
    const std::string helpFile = WithLastThree(notebookName_, "HLP");
    if (FileExists(helpFile))
        helpViewer().openFile(helpFile);
    else
        ShowError(LoadMessage(om::HelpNotFound), helpFile);
}

// --- Topics and editors -------------------------------------------------------------------

void TOrganizer::SetTopicWordWrap(const std::string& topic, bool on) {
    int wordWrap = 0, autoIndent = 1;
    book_.topics.GetTopicFlags(topic, wordWrap, autoIndent);
    book_.topics.SetTopicFlags(topic, on, autoIndent);
}

void TOrganizer::SetTopicAutoIndent(const std::string& topic, bool on) {
    int wordWrap = 0, autoIndent = 1;
    book_.topics.GetTopicFlags(topic, wordWrap, autoIndent);
    book_.topics.SetTopicFlags(topic, wordWrap, on);
}

void TOrganizer::OpenTopicByName(const std::string& topic) {
    const char* stored = book_.topics.WorkPathOf(topic);
    if (!stored)
        return;
    const std::string path = stored;
    if (MdiChildInterface* editor = TopicEditorAt(path)) {
        ActivateEditor(editor);
        return;
    }
    int wordWrap = defaultWordWrap_, autoIndent = defaultAutoIndent_;
    book_.topics.GetTopicFlags(topic, wordWrap, autoIndent);
    BeginBusy();
    MdiChildInterface* editor = OpenEditor(topic, path, wordWrap != 0, autoIndent != 0);
    EndBusy();
    if (editor)
        editor->Widget()->setFocus();
}

bool TOrganizer::IsTopicOpen(const std::string& topic) {
    const char* path = book_.topics.WorkPathOf(topic);
    return path && TopicEditorAt(path);
}

void TOrganizer::RefreshTopicList() { topicList_->Redraw(); }

bool TOrganizer::CloseTopicEditors() {
    const std::vector<std::string> names = book_.topics.SortedNames();
    if (book_.topics.Failed())
        return false;
    for (const auto& topic : names) {
        const char* stored = book_.topics.WorkPathOf(topic);
        if (!stored)
            continue;
        const std::string path = stored;
        MdiChildInterface* editor = TopicEditorAt(path);
        if (!editor)
            continue;
        if (!editor->CanClose())
            return false;
        ShutDownEditor(editor);
        // The editor leaves the registry when it is destroyed; until then it counts as closed.
        UnregisterTopicEditor(path);
    }
    return true;
}

MdiChildInterface* TOrganizer::OpenEditor(const std::string& topic, const std::string& workPath,
                                          bool wordWrap, bool autoIndent) {
    const TopicEditorFactory& factory = GetTopicEditorFactory();
    if (!factory)
        return nullptr;
    TopicEditorRequest request;
    request.organizer = this;
    request.frame = Frame();
    request.topicName = topic;
    request.caption = ShortenedName(topic);
    request.workPath = workPath;
    request.wordWrap = wordWrap;
    request.autoIndent = autoIndent;
    MdiChildInterface* editor = factory(request);
    if (editor && Frame() && !Frame()->MakePendingChild(editor))
        return nullptr;
    return editor;
}

void TOrganizer::ActivateEditor(MdiChildInterface* editor) {
    if (Frame())
        Frame()->ActivateChild(editor);
    else
        editor->Widget()->activateWindow();
}

void TOrganizer::ShutDownEditor(MdiChildInterface* editor) {
    if (Frame())
        Frame()->ShutDownChild(editor);
    else
        delete editor;
}

} // namespace lfb
