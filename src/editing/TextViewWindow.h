#pragma once
// The text viewer: any text file shown read-only (in UTF-8 when it is UTF-8, else in
// Windows-1252) in a child of the frame, with its own menu ("TextViewMenu"), its full path as
// caption, Copy, Find, Next and Print, and never a save question. View A Text File (command
// 122) opens one.
#include "editing/EditChild.h"

#include <string>

namespace lfb {

class TTextViewWindow : public RVEditChild {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "LeafView";
    static constexpr const char* kIconName = "TXTVIEW";

    // `path`: the file shown, also the caption.
    TTextViewWindow(TOrganizerFrame* frame, const std::string& path);

    // Close, Print, Copy, Find and Next; nothing that would change the text.
    bool HandleCommand(CommandId id) override;
    // The text is never modified: nothing to ask.
    bool CanClear() override { return true; }

protected:
    void SetUp() override;
    // UTF-8 when the file is UTF-8 and holds more than ASCII (most text files on Linux), else
    // Windows-1252.
    TextEncoding EncodingOfFile(std::string_view bytes) const override;
};

// View A Text File (122): the Open dialog, then a viewer on the chosen file.
void ViewTextFile(TOrganizerFrame* frame);

} // namespace lfb
