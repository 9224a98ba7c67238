#pragma once
// The seam between the program and the user: every message box, file dialog, one-line input,
// modal dialog and busy cursor goes through the Ui installed at start-up. The core (which may
// not include QtWidgets) sees windows only as opaque QWidget pointers.
#include "platform/TextEncoding.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class QDialog;

namespace lfb {

// Message-box style values as the program passes them.
namespace box {
constexpr unsigned Plain = 0x00;       // OK button, no icon
constexpr unsigned YesNoCancel = 0x23; // question icon, Yes / No / Cancel
constexpr unsigned YesNo = 0x24;       // question icon, Yes / No
constexpr unsigned Error = 0x30;       // exclamation icon, OK
constexpr unsigned Information = 0x40; // information icon, OK
} // namespace box

// Buttons a box or dialog can end with (the platform's numbering).
enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Flag bits of a file request (the platform's values, kept so requests read like the program's).
namespace fileflag {
constexpr unsigned ReadOnly = 0x0001;
constexpr unsigned OverwritePrompt = 0x0002;
constexpr unsigned HideReadOnly = 0x0004;
constexpr unsigned NoReadOnlyReturn = 0x8000;
constexpr unsigned PathMustExist = 0x0800;
constexpr unsigned FileMustExist = 0x1000;
constexpr unsigned EnableHook = 0x0020;
} // namespace fileflag

struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QWidget* owner = nullptr;
    std::string title;
    std::string filterDescription; // e.g. "LeafBooks Files (*.LFB)"
    std::string filterPattern;     // e.g. "*.LFB"
    std::string initialName;       // the name buffer's content when the dialog opens
    std::string defaultExtension;  // added to a name typed without one, e.g. "LFB"; may be empty
    unsigned flags = 0;
    // Called with the chosen path before the dialog closes; false keeps the dialog open
    // (the hook of the original dialogs). Empty: every name is accepted.
    std::function<bool(const std::string& path)> accept;
    // Further types the file can be saved as, each a filter of its own with the same pattern
    // (Save Leafbook As: the Unicode notebook). `type` is the one offered first: 0 for
    // filterDescription, i + 1 for otherTypes[i]; the chosen one is put in *chosenType.
    std::vector<std::string> otherTypes;
    int type = 0;
    int* chosenType = nullptr;
};

inline constexpr const char* kTextFilesFilter = "Text Files (*.TXT)";
inline constexpr const char* kTextFilesPattern = "*.TXT";
// The second type of the text files that Merge writes and Import reads: UTF-8 rather than
// the notebook's own bytes.
inline constexpr const char* kUtf8TextFilesFilter = "Text Files, UTF-8 (*.TXT)";

// A request for a text file with the program's one text filter (Merge, Import, Save As Text,
// View A Text File).
inline FileRequest TextFileRequest(FileRequest::Kind kind, QWidget* owner, std::string title,
                                   std::string initialName, unsigned flags) {
    FileRequest request;
    request.kind = kind;
    request.owner = owner;
    request.title = std::move(title);
    request.filterDescription = kTextFilesFilter;
    request.filterPattern = kTextFilesPattern;
    request.initialName = std::move(initialName);
    request.flags = flags;
    return request;
}

class Ui {
public:
    virtual ~Ui() = default;

    // A modal box; returns the button that closed it.
    virtual Answer messageBox(QWidget* owner, const std::string& title, const std::string& text,
                              unsigned style) = 0;
    // An error box (style box::Error) for a failure the system reported, with the system's
    // reason ("No such file or directory"; empty when it gave none). Boxes show the program's
    // text alone; a console adds the reason.
    virtual void systemErrorBox(QWidget* owner, const std::string& title, const std::string& text,
                                const std::string& reason) {
        (void)reason;
        messageBox(owner, title, text, box::Error);
    }
    // Open or Save dialog; the chosen path, or nothing on Cancel. The chosen file's folder
    // becomes the current directory.
    virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
    // One-line input; the text (at most `limit` characters), or nothing on Cancel.
    virtual std::optional<std::string> inputLine(QWidget* owner, const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial, int limit) = 0;
    // One-line input of a notebook's text (a topic name): `initial` and the answer in
    // `encoding`, `limit` in its bytes; the field takes only what the encoding can store.
    virtual std::optional<std::string> inputStoredText(QWidget* owner, const std::string& title,
                                                       const std::string& prompt,
                                                       const std::string& initial, int limit,
                                                       TextEncoding encoding) {
        (void)encoding;
        return inputLine(owner, title, prompt, initial, limit);
    }
    // Runs a dialog modally and returns its result code.
    virtual int runDialog(QDialog* dialog) = 0;

    // Busy state and painting, acting on the frame once it exists.
    virtual void setBusyCursor(bool busy) = 0;
    virtual void enableFrame(bool enable) = 0;
    virtual void flushPaints(QWidget* window) = 0;
};

// The installed Ui. Until one is installed, a silent Ui answers Cancel to everything.
Ui& ui();
// Installs `u` (not owned) and returns the previous one; nullptr restores the silent Ui.
Ui* installUi(Ui* u);

} // namespace lfb
