#pragma once
// The Organizer: the MDI child that stands for one open notebook. It owns the notebook's
// topics and work area, lists the topic names, and carries the commands on the notebook
// (save, close, print, import, merge) and on selected topics (new, open, delete, rename, find).
// Topic editors are opened from it and report back to it. Topics dragged from another
// Organizer's list and dropped on it are copied into its notebook.
#include "links/LinkRename.h"
#include "organizer/TopicDropTarget.h"
#include "organizer/TopicEditorFactory.h"
#include "shell/MdiChild.h"
#include "store/Notebook.h"
#include "store/NotebookConversion.h"
#include "store/NotebookLock.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;

class QTimer;

namespace lfb {

class BusyScope;
class FindInTopicsDialog;
class OpenTopicText;
class TTopicListBox;
class TopicPlacesDialog;
class TopicTexts;
struct BrokenLink;
struct TopicMatch;

class TOrganizer : public RVMDIChild, public TopicDropTarget {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "LeafShelf";
    static constexpr const char* kIconName = "DirIcon";
    static constexpr int kLabelLimit = 28;
    static constexpr int kTopicNameLimit = 254;
    // While topics are dropped the list is shown again after the first and then at most this
    // often (milliseconds): as often as the eye follows, not once per so many topics, which
    // cost a drop of a thousand small topics as much again as copying them.
    static constexpr int kDropRepaintMs = 40;

    // `name`: the notebook file's path, or "Untitled" for a new notebook. `workDir`: the
    // notebook's own work directory, made by the caller; the Organizer removes it when it is
    // destroyed. Nothing is read or registered before the window first paints. `editors`
    // makes the topic editors (none are opened without it).
    TOrganizer(const std::string& name, const std::string& workDir, TOrganizerFrame* frame,
               const std::string& title, TopicEditorFactory editors = {});
    ~TOrganizer() override;

    // --- For the frame ---------------------------------------------------------------------
    bool CanClose() override;
    bool HandleCommand(CommandId id) override;
    // The notebook file, from the moment the window is made (so that a second request for the
    // file while it is still being read finds this window) unless another Organizer of the
    // frame had it open first.
    std::string RegistryName() const override { return registered_ ? notebookName_ : ""; }
    // Reads the notebook and fills the list, once; run by the first paint. A notebook that
    // cannot be read closes its window.
    void LoadOnFirstPaint();

    // --- For topic editors, the topic list and topic transfer ------------------------------
    // The notebook differs from its file (an editor saved a topic's work file).
    void MarkChanged() { book_.changed = true; }
    // A topic's own editor settings; the dictionary changes, `changed` does not.
    void SetTopicWordWrap(const std::string& topic, bool on);
    void SetTopicAutoIndent(const std::string& topic, bool on);
    // The settings given to topics made by New Topic.
    void SetDefaultWordWrap(bool on) { defaultWordWrap_ = on; }
    void SetDefaultAutoIndent(bool on) { defaultAutoIndent_ = on; }
    // Brings the topic's editor to the front, or opens one; nothing for an unknown topic.
    void OpenTopicByName(const std::string& topic);
    // An editor is open on the topic's work file.
    bool IsTopicOpen(const std::string& topic);
    // Redraws every item of the list (editors call it when they open and close).
    void RefreshTopicList();
    // Asks each of this notebook's open editors to close (each may ask to save its text)
    // and closes them; false as soon as one refuses.
    bool CloseTopicEditors();

    // A character the notebook cannot store was typed or pasted into one of its topics: asks
    // (once per notebook) whether to convert the notebook to Unicode. True when it is in
    // UTF-8 now; otherwise the status line says why the character was not inserted.
    bool OfferUnicode(char32_t character);
    // Converts the notebook's names and texts (open editors and the list follow); false when
    // it cannot be (reported) and nothing changed.
    bool ConvertTo(TextEncoding encoding);
    // A topic name of this notebook as boxes show it, shortened.
    std::string ShownName(const std::string& name) const {
        return lfb::ShownName(name, book_.encoding);
    }

    // Copies the topics selected in `source` (another Organizer's list) into this notebook,
    // each with its settings and text, asking about names it has already.
    void DropTopics(TTopicListBox& source) override;

    TTopicListBox* TopicList() const { return topicList_; }
    Notebook& Book() { return book_; }
    const std::string& NotebookName() const { return notebookName_; }
    const std::string& WorkDir() const { return book_.workDir; }
    bool IsUntitled() const { return untitled_; }
    bool IsChanged() const { return book_.changed; }
    bool IsLoaded() const { return loaded_; }
    bool DefaultWordWrap() const { return defaultWordWrap_; }
    bool DefaultAutoIndent() const { return defaultAutoIndent_; }
    // The settings a topic gets when it has none of its own.
    TopicFlags DefaultFlags() const {
        return {.wordWrap = defaultWordWrap_, .autoIndent = defaultAutoIndent_};
    }
    const std::string& FindText() const { return findText_; }
    bool FindCaseSensitive() const { return findCaseSensitive_; }

protected:
    // A closed Organizer takes its lists of places with it at once: a list left showing
    // until the deferred delete would keep the program running after its frame has closed.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Commands.
    bool Save();
    bool SaveAs();
    bool SaveUnderName();
    void NewTopic();
    void OpenTopic();
    void DeleteTopic();
    void RenameTopic();
    void Find();
    void FindNext();
    void Search();
    void SelectTopic();
    void Merge();
    void Import();
    void PrintTopic();
    void PrintAllTopics();
    void TestHelp();
    void CreateHelpChecked();
    // Links and texts of every topic (OrganizerLinkCommands.cpp).
    void LinksToTopic();
    void FindInTopics();
    void CheckLinks();
    bool CheckLinksBeforeHelp();
    // After a rename: the topics linking to the old name (found while the rename is busy),
    // then the question whether those links should name the new one.
    LinkRenamePlan LinksToRename(const std::string& oldName, const std::string& newName);
    void OfferLinkUpdate(const LinkRenamePlan& plan, const std::string& newName);
    // The topic texts as they are now, open editors' unsaved texts included.
    std::unique_ptr<TopicTexts> CurrentTexts();
    OpenTopicText* OpenTextOf(const std::string& workPath) const;
    // Opens the topic (or brings its editor forward); nullptr when it is gone (reported).
    OpenTopicText* OpenForPlace(const std::string& topic);
    void OpenPlace(const std::string& topic, std::size_t line, std::size_t column,
                   std::size_t length);
    void OpenMatch(const TopicMatch& match, const std::string& pattern, bool caseSensitive);
    std::vector<QStringList> BrokenLinkRows(const std::vector<BrokenLink>& broken) const;
    TopicPlacesDialog* BrokenLinksDialog(const std::vector<BrokenLink>& broken, bool beforeHelp);
    // Shows a list of places as a window of its own that goes with this Organizer.
    void ShowListOfPlaces(QWidget* list);
    void CloseListsOfPlaces();

    // New Topic's work in the busy state: the entry, its work file, its line and its editor.
    MdiChildInterface* AddNewTopic(const std::string& name);
    // The open editor of the work file, found among the frame's children.
    MdiChildInterface* TopicEditorAt(const std::string& workPath) const;
    // Keeps the notebook's name in the frame's OpenNotebookRegistry unless another Organizer
    // had it first.
    void RegisterNotebook();
    MdiChildInterface* OpenEditor(const std::string& topic, const std::string& workPath,
                                  bool wordWrap, bool autoIndent);
    void ActivateEditor(MdiChildInterface* editor);
    void ShutDownEditor(MdiChildInterface* editor);
    void CloseAfterFailedLoad();
    // Takes the lock of the notebook at `path` into `lock` (message when another program
    // holds it: false). A folder where no lock can be made gives no lock, and true.
    bool LockNotebook(const std::string& path, NotebookLock& lock);
    // Writes the work area's record when the topics, the changed mark or the name changed.
    void KeepRecord();
    // Topic transfer: one received topic's flags, work file and line; the removal of the
    // topic a dropped one replaces. Both false when the drop must stop.
    // `convertedText`: the text in this notebook's encoding, for a topic from the other one.
    bool ReceiveDroppedTopic(BusyScope& busy, const TStringDict& from,
                             const TStringDict::Entry& source, const std::string& workPath,
                             const std::string* convertedText);
    bool ReplaceForDrop(const std::string& name);
    void ShowDropProgress();
    void LayOut(QSize client);

    Notebook book_;
    NotebookLock lock_; // held from the load (or the first save) until the window goes
    // What the work area's record last said, so that it is written only when that changed.
    struct RecordState {
        std::uint64_t generation;
        bool changed;
        std::string notebook;
        TextEncoding encoding;
        bool operator==(const RecordState&) const = default;
    };
    std::optional<RecordState> recorded_;
    QTimer* recordTimer_ = nullptr;
    bool keepArea_ = false; // a left work area not adopted (yet): never removed
    TopicEditorFactory editorFactory_;
    // The Find in Topics, Links To and Check Links windows of this notebook. They are windows
    // of their own (not kept above the frame), so that the topic a row opens comes in front
    // of them; they go with the Organizer.
    QPointer<FindInTopicsDialog> findInTopics_;
    std::vector<QPointer<QWidget>> listsOfPlaces_;
    TTopicListBox* topicList_ = nullptr;
    QFrame* frameBox_ = nullptr;
    QLabel* listLabel_ = nullptr;
    std::string notebookName_;
    bool untitled_ = false;
    bool loaded_ = false;
    bool loadQueued_ = false;
    bool registered_ = false;
    bool placed_ = false;
    bool defaultWordWrap_ = false;
    bool defaultAutoIndent_ = true;
    bool unicodeDeclined_ = false; // the convert question was answered No
    std::string findText_;
    bool findCaseSensitive_ = false;
};

} // namespace lfb
