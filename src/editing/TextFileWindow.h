#pragma once
// A window that holds one text file in an edit control filling it: it loads the file when it
// is set up, writes it back, exports a copy to a text file the user picks (keeping a backup of
// a file it replaces), asks before discarding changes, prints the text, and searches and
// replaces in it. The topic editor and the text viewer are built on it.
#include "editing/ReplaceDialog.h"
#include "messages/ShownPath.h"
#include "platform/TextEncoding.h"
#include "resources/Commands.h"

#include <QWidget>

#include <string>
#include <string_view>

namespace lfb {

class TTopicEdit;

class TTextFileWindow : public QWidget {
    Q_OBJECT
public:
    // `fileName` may be empty (no file). The window does not read it before set-up.
    TTextFileWindow(QWidget* parent, const std::string& title, const std::string& fileName);
    ~TTextFileWindow() override;

    // Runs the set-up once: by the creator before it shows the window, or else when the
    // window is first shown.
    void SetupWindow();

    TTopicEdit* Editor() const { return editor_; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name);
    // True until a read or a write of the window's own file succeeded.
    bool IsNewFile() const { return newFile_; }

    // Loads the file (1 to kMaxEditBytes bytes) into the control; message 6 otherwise.
    bool Read();
    // Writes the whole text to the file; message 10 when it cannot.
    bool Write();
    // Writes the text in pieces of at most kChunkBytes through a temporary file that replaces
    // the file, whose previous content becomes its backup; the modified mark stays as it was.
    bool WriteChunked();
    // Exports a copy of the text to a file the user chooses; the window keeps its own file,
    // new-file flag and modified mark. False when the user cancelled or refused.
    bool SaveAsText();
    // True when nothing needs saving or the save succeeded.
    bool Save();
    // May the text be discarded? Asks about a modified text (Yes saves).
    virtual bool CanClear();
    // Prints the whole text, titled with the first characters of the caption.
    void PrintText();

    // Search and replace, as the commands Find, Replace and Next run them.
    void Find();
    void Replace();
    void FindNext();
    const SearchSettings& Search() const { return search_; }
    // Makes `text` what Find and Next look for (Next then finds, it does not replace).
    void SetSearchText(const std::string& text, bool caseSensitive);

    // The commands of the window: Save, Save As Text File, Print and the edit commands.
    // False for any other command.
    virtual bool HandleCommand(CommandId id);

    static constexpr std::size_t kChunkBytes = 1024;

protected:
    // The set-up itself: loads the file if a name is set; a failed read leaves the window
    // empty and without a file name. Derived windows add to it.
    virtual void SetUp();
    // An empty file counts as an empty text instead of a read failure.
    virtual bool AcceptsEmptyFile() const { return false; }
    // What the message of a failed read calls the file: its name, unless the window knows a
    // better one for the user.
    virtual std::string NameInReadMessage() const { return ShownPath(fileName_).text(); }
    // What the bytes of the file just read are in; by default the control's encoding.
    virtual TextEncoding EncodingOfFile(std::string_view bytes) const;
    // Puts `editor` in place of the current control (which is deleted).
    void ReplaceEditor(TTopicEdit* editor);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readFailed();
    void writeFailed(const std::string& name);
    // Runs the kept search (or replacement) from the end of the selection.
    void runSearch();
    bool selectNext();

    TTopicEdit* editor_;
    std::string fileName_;
    bool newFile_ = true;
    bool setUp_ = false;
    SearchSettings search_;
};

} // namespace lfb
