#pragma once
// The window in which one topic of a notebook is edited. Its file is the topic's work file;
// the frame's OpenTopicRegistry finds it by that path while it is open. It saves the
// text back into the work file (marking the notebook changed), keeps the topic's Word Wrap
// and Auto Indent settings, inserts a jump or reference when a topic of its own notebook is
// dropped on it, and opens the topic a jump or reference names on a double click.
#include "editing/EditChild.h"
#include "organizer/OpenTopicText.h"
#include "organizer/Organizer.h"
#include "organizer/TopicDropTarget.h"

#include <QFont>
#include <QPointer>

#include <string>

class QTimer;

namespace lfb {

class TOrganizer;
struct TopicEditorRequest;

class TTopicEditor : public RVEditChild, public TopicDropTarget, public OpenTopicText {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "LeafTopic";
    static constexpr const char* kIconName = "EditIcon";
    static constexpr const char* kFontFace = "Fixedsys";
    static constexpr int kFontPoints = 15;
    static constexpr int kFontWeight = 500;
    // That face is a raster font whose character cell is 8 x 15 pixels at 96 dpi, whatever
    // size is asked for: the face that stands in for it gets the size of that cell.
    static constexpr int kFontCellWidth = 8;
    static constexpr int kFontCellHeight = 15;
    static constexpr int kFontCellDpi = 96;

    // `parent`: the frame. `caption`: the shortened topic name.
    TTopicEditor(TOrganizer* organizer, TOrganizerFrame* parent, const std::string& topicName,
                 const std::string& caption, const std::string& workPath, bool wordWrap,
                 bool autoIndent);
    ~TTopicEditor() override;

    // Another editor has the topic open already: this one must not be shown.
    bool Failed() const { return failed_; }
    std::string RegistryName() const override { return failed_ ? std::string() : workPath_; }

    bool HandleCommand(CommandId id) override;
    // The close check: asks about a modified text; Yes saves the topic.
    bool CanClear() override;
    // A drag of topics from an Organizer's list ended on this editor.
    void DropTopics(TTopicListBox& source) override;

    // Writes a modified text to the work file and marks the notebook changed.
    bool SaveTopic();
    void ToggleWordWrap();
    void ToggleAutoIndent();
    // Opens (or brings to the front) the topic named by the markup around the caret.
    void FollowMarkup();

    // For the notebook-wide commands of the Organizer.
    std::string CurrentText() const override;
    bool ReplaceSpans(const std::vector<NameSpan>& spans, std::string_view text) override;
    void SelectPlace(std::size_t line, std::size_t column, std::size_t length) override;
    void SetFindText(const std::string& text, bool caseSensitive) override;
    void SetTextEncoding(TextEncoding encoding) override;

    TOrganizer* Organizer() const { return organizer_; }
    const std::string& TopicName() const { return topicName_; }
    const std::string& WorkPath() const { return workPath_; }
    bool WordWrap() const { return wordWrap_; }
    bool AutoIndent() const { return autoIndent_; }

    // The font all topic editors share: made by the first one set up, dropped with the last
    // one; nullptr while there is none.
    static const QFont* SharedFont();

protected:
    void SetUp() override;
    bool AcceptsEmptyFile() const override { return true; }
    // The user knows the topic, not its numbered work file.
    std::string NameInReadMessage() const override;
    void BecameActive() override;

private:
    void showCheckMarks();
    // What a new or rebuilt control needs from the editor.
    void equip(TTopicEdit* editor);
    // Keeps the unsaved text beside the work file for recovery after a crash, or removes it
    // once nothing is unsaved; run a few seconds after the last change, never per key.
    void KeepUnsavedText();

    QPointer<TOrganizer> organizer_;
    std::string caption_;
    std::string topicName_;
    std::string workPath_;
    bool wordWrap_;
    bool autoIndent_;
    bool failed_ = false;
    QTimer* unsavedTimer_ = nullptr;
};

// The Organizer's editor factory: an editor set up (its work file loaded), not yet shown.
MdiChildInterface* MakeTopicEditor(const TopicEditorRequest& request);

} // namespace lfb
