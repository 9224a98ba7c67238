#pragma once
// A notebook file holding texts of every kind a notebook file may hold (CR LF, a lone CR, a
// Ctrl-Z, an empty text, no final line end, a text as long as a topic may be, a link), for
// the tests that read every topic of a notebook opened with its texts left in its file.
#include "store/NotebookBytes.h"
#include "store/NotebookFile.h"

#include <cstdint>
#include <string>

namespace lfb::test {

// The topic the tests edit after opening, and its new text.
inline constexpr char kEdited[] = "Edited";
inline constexpr char kEditedText[] = "after the edit\r\nsecond line\r\n";

struct NotebookKind {
    TextEncoding encoding;
    std::uint16_t version;
    const char* accented; // a name and a text beyond ASCII in the notebook's encoding
};

inline constexpr NotebookKind kWindows1252Notebook{TextEncoding::Windows1252, kNotebookVersion,
                                                   "\xe9 \x80"};
inline constexpr NotebookKind kUtf8Notebook{TextEncoding::Utf8, kNotebookVersionUtf8,
                                            "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x9d"};

// The file's bytes, topics in name order.
inline std::string TextsOfEveryKind(const NotebookKind& kind) {
    constexpr char kCtrlZ = 26;
    std::string longText;
    while (longText.size() < kMaxTopicTextLength)
        longText += "a long topic, cut where the print buffer ends\n";
    longText.resize(kMaxTopicTextLength);
    return NotebookBytes(kind.version)
        .topic("Alpha", 0, 1, "CR LF line, see [~JUMP Beta]\r\nsecond\r\n")
        .topic("Beta", 0, 1, "lone\rCR and\r\nmore\n")
        .topic(std::string("Caf") + kind.accented, 1, 0,
               std::string("text ") + kind.accented + "\n")
        .topic("Ctrl", 0, 1, std::string("cut") + kCtrlZ + "after\n")
        .topic(kEdited, 0, 1, "before the edit\n")
        .topic("Empty", 0, 1, "")
        .topic("Gamma", 0, 1, "no final line end")
        .topic("Long", 0, 1, longText)
        .topic("Plain", 0, 1, "LF only\n\n\nblank lines above\n")
        .str();
}

} // namespace lfb::test
