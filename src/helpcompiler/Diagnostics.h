#pragma once
// The compiler's messages: numbered warnings and errors, printed one a line as
// "Warning NNNN: text" or "Error NNNN: text", the form help-compiler logs are read in.
#include <string>
#include <vector>

namespace lfb::hc {

enum class Severity { Warning, Error };

// Message numbers, as authors know them from other help compilers' logs.
namespace diag {
constexpr int CannotWriteFile = 1100;
constexpr int FileNotFound = 1230;
constexpr int IncludeTooDeep = 2010;
constexpr int CommentUnclosed = 2030;
constexpr int BadIncludeSyntax = 2050;
constexpr int BracketMissing = 2091;
constexpr int SectionHeadingMissing = 2111;
constexpr int BadOptionSyntax = 2131;
constexpr int IncompleteLine = 2151;
constexpr int UnknownSection = 2191;
constexpr int ProjectLineTooLong = 2214;
constexpr int NoValidFiles = 2305;
constexpr int ProjectIsHelpFile = 1019;
constexpr int DuplicateContext = 4011;
constexpr int InvalidContext = 4031;
constexpr int UnresolvedContents = 4056;
constexpr int ContextTooLong = 4072;
constexpr int MapContextUndefined = 4098;
constexpr int UnresolvedJump = 4113;
constexpr int HashConflict = 4131;
constexpr int FootnoteTooLong = 4211;
constexpr int TitleTooLong = 4251;
constexpr int NotRtf = 4616;
constexpr int RtfError = 4639;
constexpr int TooManyTopics = 4649;
constexpr int CharacterFallback = 4657;
} // namespace diag

struct Diagnostic {
    Severity severity;
    int number;
    std::string text;
};

// Collects the messages of one compilation in the order they were found.
class Diagnostics {
public:
    void warning(int number, std::string text);
    void error(int number, std::string text);

    bool hasErrors() const { return errors_ > 0; }
    int errorCount() const { return errors_; }
    const std::vector<Diagnostic>& all() const { return items_; }
    // True when a message with this number was reported.
    bool has(int number) const;

    // "Warning 4113: text" or "Error 4639: text".
    static std::string format(const Diagnostic& d);

private:
    std::vector<Diagnostic> items_;
    int errors_ = 0;
};

} // namespace lfb::hc
