#pragma once
// The topic file of a help project: a Rich Text Format file with an automatic contents topic
// (unless the notebook has a topic named Contents), one help topic per notebook topic with its
// title, keyword, context string and browse entry, and the notebook's jumps and references
// turned into hotspots. The topics' saved texts are read (the work file, or the notebook file
// for a topic that has none yet), so only saved text is converted and no work file is made.
#include "fileio/SafeReplace.h"
#include "helpgen/HelpProgress.h"
#include "helpgen/HelpSettings.h"
#include "helpgen/ProjectFiles.h"
#include "platform/TextEncoding.h"
#include "store/StringDict.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lfb {

namespace rtf {
inline constexpr std::size_t kTitleLimit = 128;      // title footnotes keep this much of a name
inline constexpr std::size_t kMarkupSpanLimit = 265; // from "[~" up to the "]"
inline constexpr std::size_t kLinePiece = 32766;     // a topic line is read in such pieces
inline constexpr std::size_t kLineBufferSize = 40000;
inline constexpr std::size_t kKeptLineStart = 40; // of an invalid line, for the message
inline constexpr int kProportionalTab = 360;      // twips
inline constexpr int kFixedTab = 960;
inline constexpr int kInvalidMarkupMessage = 44;
inline constexpr int kWritingTopicsMessage = 84;
} // namespace rtf

// The topic named Contents (a-z case ignored) is the contents topic, number 0.
bool IsContentsTopic(const std::string& name);
// The context number of the topic at `position` (0-based) of the sorted names.
int HelpNumberAt(const std::string& name, std::size_t position);
// prefix + the number in at least four digits, or CONTENTSLFB for 0.
std::string ContextString(const std::string& prefix, int number);

// Escapes "\", "{" and "}" in `line` and, unless `escapeOnly`, turns each jump into
// "{\uldb name}{\v context}" and each reference into "{\ul  name}{\v\ul context}", in place;
// then writes each character beyond ASCII as \'hh, its Windows-1252 byte, and (from a UTF-8
// notebook) one that Windows-1252 lacks as \uN with "?" for readers of 8-bit RTF.
// False when the line holds a "[~" that is not a valid jump or reference to a topic of
// `topics` (whose numbers must be set). `replacement` is work space kept between calls.
bool TranslateHelpLine(std::string& line, bool escapeOnly, TStringDict& topics,
                       const std::string& prefix, std::string& replacement,
                       TextEncoding encoding = TextEncoding::Windows1252);

// Message 44 for `line` of `topic`, which holds markup that is not valid.
void ReportInvalidMarkup(const std::string& topic, const std::string& line, TextEncoding encoding);

class HelpRtfWriter {
public:
    HelpRtfWriter(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                  HelpProgress& progress, TextEncoding encoding = TextEncoding::Windows1252);
    // A generation that stopped early leaves what it wrote in the file, as a closed one does.
    ~HelpRtfWriter();
    HelpRtfWriter(const HelpRtfWriter&) = delete;
    HelpRtfWriter& operator=(const HelpRtfWriter&) = delete;

    // Creates the file and writes the header (and the head of the automatic contents topic).
    bool Open();
    // Numbers the topics, writes the contents list and, with the option, the header file.
    bool WriteContents();
    // Writes every topic and the closing brace.
    bool WriteTopics();
    // Closes the file; false (reported) when any write failed.
    bool Close();
    bool IsOpen() const { return out_.writer().isOpen(); }

private:
    bool CheckWritten();
    bool WriteTopic(const std::string& name, int number, std::string& line,
                    std::string& replacement);
    void Put(const std::string& text) { out_.writer().write(text); }

    TStringDict& topics_;
    const HelpPaths& paths_;
    const HelpSettings& settings_;
    HelpProgress& progress_;
    TextEncoding encoding_;
    std::vector<std::string> names_;
    std::string text_; // the topic being written, one buffer for all
    bool automaticContents_ = true;
    SafeReplace out_;
};

} // namespace lfb
