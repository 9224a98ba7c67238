#include "organizer/Organizer.h"

#include "fileio/SafeReplace.h"
#include "gitmerge/NotebookMerge.h"
#include "organizer/OrganizerLayout.h"
#include "organizer/OrganizerTexts.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/AnsiText.h"
#include "recovery/OrphanedAreas.h"
#include "recovery/WorkAreaRecord.h"
#include "resources/Commands.h"
#include "resources/Images.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTimer>

namespace lfb {

using namespace organizer;

namespace {
// How often the work area's record is brought up to date when anything changed.
constexpr int kRecordCheckMs = 1000;
} // namespace

TOrganizer::TOrganizer(const std::string& name, const std::string& workDir, TOrganizerFrame* frame,
                       const std::string& title, TopicEditorFactory editors)
    : RVMDIChild(frame, title), editorFactory_(std::move(editors)), notebookName_(name),
      untitled_(name == kUntitledName), registered_(!untitled_) {
    kind_ = KindOrganizer;
    LoadKindMenu();
    if (!untitled_ && title == name)
        SetPathCaption(name); // the caption is the notebook's file name

    book_.workDir = workDir;
    book_.owner = this;
    book_.onTopicAdded = [this](const std::string& topic) { topicList_->AddName(topic); };

    // The window class name; the object name stays the base's class-name answer.
    setProperty("windowClass", QString::fromLatin1(kWindowClass));
    setWindowIcon(LoadIcon(kIconName));

    const DialogUnits units = DialogUnits::ForAverageCharacter(font());
    const OrganizerGeometry g = OrganizerInitialLayout(units);
    frameBox_ = new QFrame(this);
    frameBox_->setObjectName(QStringLiteral("frameBox"));
    frameBox_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frameBox_->setGeometry(g.frameBox);
    listLabel_ =
        new QLabel(AnsiToQString(LoadMessage(message::ListOfTopics)).left(kLabelLimit), this);
    listLabel_->setObjectName(QStringLiteral("listLabel"));
    listLabel_->setGeometry(g.listLabel);
    topicList_ = new TTopicListBox(this);
    topicList_->PlaceIntegral(g.topicList);
    setFocusProxy(topicList_);
    resize(OrganizerInitialSize(units));

    connect(topicList_, &TTopicListBox::openRequested, this, &TOrganizer::OpenTopic);
    recordTimer_ = new QTimer(this);
    connect(recordTimer_, &QTimer::timeout, this, &TOrganizer::KeepRecord);
    // A program ended by a signal keeps its work areas: their records are made current first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (KeepingWorkAreas() && recordTimer_->isActive())
            KeepRecord();
    });
}

void TOrganizer::KeepRecord() {
    const std::string notebook = untitled_ ? std::string() : notebookName_;
    const RecordState now{book_.topics.Generation(), book_.changed, notebook, book_.encoding};
    if (recorded_ && *recorded_ == now)
        return;
    if (WriteWorkAreaRecord(book_, notebook))
        recorded_ = now;
}

TOrganizer::~TOrganizer() {
    CloseListsOfPlaces();
    BusyScope busy;
    if (!keepArea_)
        RemoveWorkArea(book_);
}

// --- Window -------------------------------------------------------------------------------

void TOrganizer::closeEvent(QCloseEvent* event) {
    RVMDIChild::closeEvent(event);
    if (event->isAccepted())
        CloseListsOfPlaces();
}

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
            sub->resize(OrganizerInitialSize(DialogUnits::ForAverageCharacter(font())));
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
    const OrganizerGeometry g =
        OrganizerLayoutFor(DialogUnits::ForAverageCharacter(font()), client);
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
    BusyScope busy;
    // A work area handed over from a program that ended without closing it already holds
    // the notebook's topics, unsaved changes included.
    std::optional<WorkAreaRecord> left = ReadWorkAreaRecord(book_.workDir);
    // Until it is adopted, such an area stays as it is whatever happens to this window.
    keepArea_ = left.has_value();
    if (!untitled_ && !LockNotebook(notebookName_, lock_)) {
        busy.pause();
        CloseAfterFailedLoad();
        return;
    }
    if (left) {
        OrphanedArea area;
        area.workDir = book_.workDir;
        area.record = std::move(*left);
        if (!AdoptArea(area, book_)) {
            busy.pause();
            CloseAfterFailedLoad();
            return;
        }
        keepArea_ = false;
        book_.onDisk = untitled_ ? std::nullopt : IdentityOf(notebookName_);
    } else if (!untitled_ && !LoadNotebook(book_, notebookName_)) {
        DeleteAllWorkFiles(book_);
        busy.pause();
        CloseAfterFailedLoad();
        return;
    }
    KeepRecord();
    recordTimer_->start(kRecordCheckMs);
    if (untitled_ && !left)
        return;
    if (!untitled_)
        RegisterNotebook();
    std::vector<std::string> names = book_.topics.SortedNames();
    if (book_.topics.Failed()) {
        busy.pause();
        CloseAfterFailedLoad();
        return;
    }
    // Said once, on opening: a merge of two copies of the notebook left these topics to sort out.
    const std::string conflicts = ConflictTopicsNotice(names, book_.encoding);
    topicList_->SetEncoding(book_.encoding);
    topicList_->AddNames(std::move(names));
    topicList_->Select(0);
    if (!conflicts.empty()) {
        busy.pause();
        InfoBox(kBoxTitle, "%s", conflicts);
    }
}

bool TOrganizer::LockNotebook(const std::string& path, NotebookLock& lock) {
    if (lock.acquire(path, kProgramName) != NotebookLock::Result::Busy) {
        // What a killed writer of the notebook left beside it (a part-written file, an older
        // backup set aside) goes now that no other program writes it.
        for (const std::string& file : {path, BackupPathOf(path)})
            RemoveLeftTemporaries(ResolveLinks(file));
        return true;
    }
    BusyPause pause;
    ShowError(kNotebookInUseMessage, ShownPath(path), lock.holder());
    return false;
}

void TOrganizer::CloseAfterFailedLoad() {
    // The error said what failed; a left area not taken over is still there, which the user
    // should not have to guess.
    if (keepArea_)
        InfoBox(kBoxTitle, kAreaKeptMessage, ShownPath(notebookName_));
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
        const Answer answer =
            AskYesNoCancel(kBoxTitle, LoadMessage(message::NotSavedSave), ShownPath(notebookName_));
        if (answer == Answer::Yes) {
            SaveAs();
            return !book_.changed;
        }
        return answer == Answer::No;
    }
    const Answer answer =
        AskYesNoCancel(kBoxTitle, LoadMessage(message::ChangedSave), ShownPath(notebookName_));
    if (answer == Answer::Yes)
        return SaveUnderName();
    return answer == Answer::No;
}

// --- Commands -----------------------------------------------------------------------------

bool TOrganizer::HandleCommand(CommandId id) {
    // clang-format off
    switch (id) {
    case CommandId::SaveLeafbook: Save(); return true;
    case CommandId::SaveLeafbookAs: SaveAs(); return true;
    case CommandId::CloseChild: CloseWindow(); return true;
    case CommandId::NewTopic: NewTopic(); return true;
    case CommandId::OpenTopic: OpenTopic(); return true;
    case CommandId::DeleteTopic: DeleteTopic(); return true;
    case CommandId::RenameTopic: RenameTopic(); return true;
    case CommandId::MergeTopics: Merge(); return true;
    case CommandId::ImportTopics: Import(); return true;
    case CommandId::CreateHelp: CreateHelpChecked(); return true;
    case CommandId::TestHelp: TestHelp(); return true;
    case CommandId::EditFind: Find(); return true;
    case CommandId::EditFindNext: FindNext(); return true;
    case CommandId::PrintTopic: PrintTopic(); return true;
    case CommandId::PrintAllTopics: PrintAllTopics(); return true;
    case CommandId::SelectTopic: SelectTopic(); return true;
    case CommandId::FindInTopics: FindInTopics(); return true;
    case CommandId::LinksToTopic: LinksToTopic(); return true;
    case CommandId::CheckLinks: CheckLinks(); return true;
    default: return false;
    }
    // clang-format on
}

// --- Topics and editors -------------------------------------------------------------------

void TOrganizer::SetTopicWordWrap(const std::string& topic, bool on) {
    if (std::optional<TopicFlags> flags = book_.topics.GetTopicFlags(topic)) {
        flags->wordWrap = on;
        book_.topics.SetTopicFlags(topic, *flags);
    }
}

void TOrganizer::SetTopicAutoIndent(const std::string& topic, bool on) {
    if (std::optional<TopicFlags> flags = book_.topics.GetTopicFlags(topic)) {
        flags->autoIndent = on;
        book_.topics.SetTopicFlags(topic, *flags);
    }
}

void TOrganizer::OpenTopicByName(const std::string& spelling) {
    // A link may spell the name in other letter case: the editor carries the topic's own name.
    const std::string topic = book_.topics.StoredName(spelling).value_or(spelling);
    const std::optional<std::string> stored = book_.topics.WorkPathOf(topic);
    if (!stored)
        return;
    const std::string& path = *stored;
    if (MdiChildInterface* editor = TopicEditorAt(path)) {
        ActivateEditor(editor);
        return;
    }
    const TopicFlags flags = book_.topics.GetTopicFlags(topic).value_or(DefaultFlags());
    MdiChildInterface* editor = nullptr;
    {
        BusyScope busy;
        editor = OpenEditor(topic, path, flags.wordWrap != 0, flags.autoIndent != 0);
    }
    if (editor)
        editor->Widget()->setFocus();
}

bool TOrganizer::IsTopicOpen(const std::string& topic) {
    // An editor has its topic's work file: a topic without one is not open.
    const std::optional<std::string> path = book_.topics.MadeWorkPathOf(topic);
    return path && TopicEditorAt(*path);
}

void TOrganizer::RefreshTopicList() {
    topicList_->Redraw();
}

bool TOrganizer::CloseTopicEditors() {
    // Only a topic with a work file can have an editor; in name order, as the user sees them.
    std::vector<const TStringDict::Entry*> made = book_.topics.EntriesWithWorkFiles();
    if (book_.topics.Failed())
        return false;
    std::sort(made.begin(), made.end(), [](const TStringDict::Entry* a, const TStringDict::Entry* b) {
        return NameLess(a->name, b->name);
    });
    std::vector<std::string> paths;
    for (const TStringDict::Entry* entry : made)
        paths.push_back(entry->spec.workPath);
    for (const std::string& path : paths) {
        MdiChildInterface* editor = TopicEditorAt(path);
        if (!editor)
            continue;
        if (!editor->CanClose())
            return false;
        ShutDownEditor(editor);
    }
    return true;
}

void TOrganizer::RegisterNotebook() {
    const MdiChildInterface* first =
        Frame() ? Frame()->OpenNotebookRegistry().Lookup(notebookName_) : nullptr;
    registered_ = !first || first == this;
}

MdiChildInterface* TOrganizer::TopicEditorAt(const std::string& workPath) const {
    return Frame() ? Frame()->OpenTopicRegistry().Lookup(workPath) : nullptr;
}

MdiChildInterface* TOrganizer::OpenEditor(const std::string& topic, const std::string& workPath,
                                          bool wordWrap, bool autoIndent) {
    if (!editorFactory_)
        return nullptr;
    TopicEditorRequest request;
    request.organizer = this;
    request.frame = Frame();
    request.topicName = topic;
    request.caption = ShortenedName(topic);
    request.workPath = workPath;
    request.wordWrap = wordWrap;
    request.autoIndent = autoIndent;
    MdiChildInterface* editor = editorFactory_(request);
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
