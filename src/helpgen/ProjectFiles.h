#pragma once
// The small text files around the topic file: the help project (.HPJ) that the compiler
// reads, the C header (.INC) with one #define per topic, and the one-line batch file (.BAT)
// that records the compiler's command. All are written in text mode (LF as CR LF).
#include "fileio/SafeReplace.h"

#include "helpgen/HelpSettings.h"
#include <optional>

#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kContentsContext = "CONTENTSLFB";
// Context numbers in the header are offset by this value.
inline constexpr int kHeaderNumberBase = 0x100;

// Writes the project file. Reports message 26 or 28 (with "Project") and returns false.
bool WriteProjectFile(const HelpPaths& paths, const HelpSettings& settings);

// The header file of one contents pass.
class HelpHeaderFile {
public:
    HelpHeaderFile() = default;
    // What was written stays in the file when the contents pass stops early.
    ~HelpHeaderFile();
    HelpHeaderFile(const HelpHeaderFile&) = delete;
    HelpHeaderFile& operator=(const HelpHeaderFile&) = delete;

    // Creates the file; reports message 26 with "INC" and returns false when it cannot.
    bool Open(const std::string& path);
    // The comment with the name as stored and the define of the topic's context number.
    void WriteTopic(const std::string& name, const std::string& prefix, int number);
    // False when a write failed (reported with message 28 and "INC").
    bool Close();
    bool IsOpen() const { return out_ && out_->writer().isOpen(); }

private:
    std::optional<SafeReplace> out_;
};

// `word` as the shell reads it back: unchanged when it holds nothing the shell would
// interpret, else in single quotes.
std::string ShellQuote(const std::string& word);

// Writes the batch file: one line "compiler project >log", each word quoted only where
// needed. Reports message 29 with "BAT" and returns false when it cannot.
bool WriteBatchFile(const std::string& batchPath, const std::vector<std::string>& compiler,
                    const std::string& projectPath, const std::string& logPath);

} // namespace lfb
