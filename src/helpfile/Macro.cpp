#include "helpfile/Macro.h"

#include "helpfile/HelpModel.h"

#include <array>
#include <cctype>
#include <utility>

namespace lfb::help {
namespace {

// Abbreviations and their full names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kAbbreviations{{
    {"CB", "CreateButton"},
    {"DB", "DisableButton"},
    {"EB", "EnableButton"},
    {"CBB", "ChangeButtonBinding"},
    {"JI", "JumpId"},
    {"JC", "JumpContents"},
    {"JK", "JumpKeyword"},
    {"PI", "PopupId"},
    {"IB", "IfThen"},
    {"DEB", "DestroyButton"},
    {"CE", "ChangeEnable"},
    {"JH", "JumpHash"},
    {"PC", "PopupContext"},
    {"JW", "JumpWindow"},
    {"KL", "KLink"},
    {"AL", "ALink"},
}};

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class MacroScanner {
public:
    explicit MacroScanner(std::string_view text) : text_(text) {}

    std::vector<MacroCall> all() {
        std::vector<MacroCall> calls;
        while (skipSpaces(), pos_ < text_.size()) {
            if (text_[pos_] == ';' || text_[pos_] == ':') {
                ++pos_;
                continue;
            }
            MacroCall call;
            const std::size_t start = pos_;
            if (readCall(call)) {
                calls.push_back(std::move(call));
            } else {
                pos_ = start + 1; // drop the unreadable call up to the next separator
                skipToSeparator();
            }
        }
        return calls;
    }

private:
    bool readCall(MacroCall& call) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        call.name = canonicalMacroName(text_.substr(start, pos_ - start));
        skipSpaces();
        if (pos_ == text_.size() || text_[pos_] != '(')
            return true; // a call without arguments may omit the parentheses
        ++pos_;
        skipSpaces();
        if (pos_ < text_.size() && text_[pos_] == ')') {
            ++pos_;
            return true;
        }
        while (pos_ < text_.size()) {
            call.args.push_back(readArgument());
            skipSpaces();
            if (pos_ == text_.size())
                return false;
            const char c = text_[pos_++];
            if (c == ')')
                return true;
            if (c != ',')
                return false;
        }
        return false;
    }

    std::string readArgument() {
        skipSpaces();
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '`'))
            return readQuoted();
        // A bare argument: a number, a name, or a nested call up to its closing parenthesis.
        const std::size_t start = pos_;
        int depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '(')
                ++depth;
            else if (c == ')' && depth-- == 0)
                break;
            else if (c == ',' && depth == 0)
                break;
            ++pos_;
        }
        std::string arg(text_.substr(start, pos_ - start));
        while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back())))
            arg.pop_back();
        return arg;
    }

    // "text" or `text' (which may nest); a backslash takes the next character literally.
    std::string readQuoted() {
        const char open = text_[pos_++];
        const char close = open == '"' ? '"' : '\'';
        std::string arg;
        int depth = 1;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '\\' && pos_ < text_.size()) {
                arg.push_back(text_[pos_++]);
                continue;
            }
            if (open == '`' && c == '`')
                ++depth;
            else if (c == close && --depth == 0)
                break;
            arg.push_back(c);
        }
        return arg;
    }

    void skipSpaces() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    void skipToSeparator() {
        while (pos_ < text_.size() && text_[pos_] != ';' && text_[pos_] != ':')
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<MacroCall> parseMacros(std::string_view text) {
    return MacroScanner(text).all();
}

std::string canonicalMacroName(std::string_view name) {
    for (const auto& [abbreviation, full] : kAbbreviations)
        if (compareWithoutCase(name, abbreviation) == 0)
            return std::string(full);
    return std::string(name);
}

} // namespace lfb::help
