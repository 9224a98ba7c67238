#include "helpcompiler/ProjectFile.h"

#include "helpcompiler/Ascii.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace lfb::hc {
namespace fs = std::filesystem;
namespace {

constexpr char kDosEndOfText = 26;

enum class Section { None, Options, Files, Config, Map, Ignored };

std::string_view Trim(std::string_view s) {
    return TrimAscii(s);
}
std::string Upper(std::string_view s) {
    return AsciiUpper(s);
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

// Finds a file named in a project: absolute, or relative to the project's folder. Names
// written on DOS ("rtf\TOPICS.RTF", "C:\NOTES\BOOK.RTF") are tried with '/' separators and
// then by their file name in the project's folder.
std::optional<fs::path> Locate(const fs::path& base, std::string_view written) {
    std::string name(Trim(written));
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '<') &&
        (name.back() == '"' || name.back() == '>'))
        name = std::string(Trim(std::string_view(name).substr(1, name.size() - 2)));
    if (name.empty())
        return std::nullopt;
    auto existing = [&](const fs::path& p) -> std::optional<fs::path> {
        std::error_code ec;
        const fs::path full = p.is_absolute() ? p : base / p;
        if (fs::is_regular_file(full, ec))
            return full;
        return std::nullopt;
    };
    if (auto p = existing(name))
        return p;
    if (name.find('\\') != std::string::npos) {
        std::string slashed = name;
        for (char& c : slashed)
            if (c == '\\')
                c = '/';
        const bool drive = slashed.size() > 2 && IsAsciiAlpha(slashed[0]) && slashed[1] == ':';
        if (!drive)
            if (auto p = existing(slashed))
                return p;
        if (auto p = existing(fs::path(slashed).filename()))
            return p;
    }
    return std::nullopt;
}

class ProjectReader {
public:
    ProjectReader(HelpProject& project, Diagnostics& diagnostics)
        : project_(project), diag_(diagnostics) {}

    bool readProject(const fs::path& path) {
        auto text = ReadWholeFile(path);
        if (!text) {
            diag_.error(diag::FileNotFound, "File " + Quoted(path) + " not found.");
            return false;
        }
        base_ = path.parent_path();
        readLines(*text, path, 0);
        return true;
    }

private:
    // Splits text into lines, removing C comments, and hands each to the current section.
    void readLines(std::string_view text, const fs::path& file, int depth) {
        if (auto eot = text.find(kDosEndOfText); eot != std::string_view::npos)
            text = text.substr(0, eot);
        bool inComment = false;
        int commentLine = 0;
        int lineNo = 0;
        while (!text.empty()) {
            auto nl = text.find('\n');
            std::string_view raw = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
            ++lineNo;
            if (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            if (raw.size() > kMaxProjectLine) {
                diag_.error(diag::ProjectLineTooLong, "Line " + std::to_string(lineNo) +
                                                          " of file " + Quoted(file) +
                                                          " exceeds the limit of 2047 characters.");
                continue;
            }
            std::string line;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (inComment) {
                    if (raw.compare(i, 2, "*/") == 0) {
                        inComment = false;
                        ++i;
                    }
                    continue;
                }
                if (raw.compare(i, 2, "/*") == 0) {
                    inComment = true;
                    commentLine = lineNo;
                    ++i;
                    continue;
                }
                line += raw[i];
            }
            handleLine(Trim(line), file, lineNo, depth);
        }
        if (inComment)
            diag_.error(diag::CommentUnclosed, "Comment starting at line " +
                                                   std::to_string(commentLine) + " of file " +
                                                   Quoted(file) + " unclosed at end of file.");
    }

    void handleLine(std::string_view line, const fs::path& file, int lineNo, int depth) {
        if (line.empty() || line.front() == ';')
            return;
        if (line.front() == '[') {
            startSection(line, file, lineNo);
            return;
        }
        if (line.size() > 1 && line.front() == '#' && Upper(line.substr(0, 8)) == "#INCLUDE") {
            include(line.substr(8), file, lineNo, depth);
            return;
        }
        switch (section_) {
        case Section::None:
            diag_.warning(diag::SectionHeadingMissing, "Section heading missing at line " +
                                                           std::to_string(lineNo) + " of file " +
                                                           Quoted(file) + ".");
            section_ = Section::Ignored;
            break;
        case Section::Options:
            option(line, file, lineNo);
            break;
        case Section::Files:
            topicFile(StripTrailingComment(line));
            break;
        case Section::Config:
            project_.configMacros.emplace_back(line);
            break;
        case Section::Map:
            mapLine(StripTrailingComment(line), file, lineNo);
            break;
        case Section::Ignored:
            break;
        }
    }

    static std::string_view StripTrailingComment(std::string_view line) {
        for (std::size_t i = 1; i < line.size(); ++i)
            if (line[i] == ';' && IsAsciiSpace(line[i - 1]))
                return Trim(line.substr(0, i));
        return line;
    }

    void startSection(std::string_view line, const fs::path& file, int lineNo) {
        auto close = line.find(']');
        if (close == std::string_view::npos) {
            diag_.warning(diag::BracketMissing, "Bracket missing from section heading " +
                                                    std::string(line) + " at line " +
                                                    std::to_string(lineNo) + " of file " +
                                                    Quoted(file) + ".");
            section_ = Section::Ignored;
            return;
        }
        const std::string name = Upper(Trim(line.substr(1, close - 1)));
        if (name == "OPTIONS")
            section_ = Section::Options;
        else if (name == "FILES")
            section_ = Section::Files;
        else if (name == "CONFIG")
            section_ = Section::Config;
        else if (name == "MAP")
            section_ = Section::Map;
        else if (name == "BITMAPS" || name == "ALIAS" || name == "WINDOWS" || name == "BUILDTAGS" ||
                 name == "BAGGAGE")
            section_ = Section::Ignored;
        else {
            diag_.warning(diag::UnknownSection, "Section heading [" + name + "] unrecognized.");
            section_ = Section::Ignored;
        }
    }

    void option(std::string_view line, const fs::path& file, int lineNo) {
        auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            diag_.warning(diag::BadOptionSyntax, "Invalid OPTIONS syntax at line " +
                                                     std::to_string(lineNo) + " of file " +
                                                     Quoted(file) + ": 'option=value' expected.");
            return;
        }
        const std::string key = Upper(Trim(line.substr(0, eq)));
        const std::string value(Trim(line.substr(eq + 1)));
        if (key == "TITLE")
            project_.title = value;
        else if (key == "COPYRIGHT")
            project_.copyright = value;
        else if (key == "CITATION")
            project_.citation = value;
        else if (key == "CONTENTS" || key == "INDEX")
            project_.contents = value;
        else if (key == "COMPRESS") {
            const std::string v = Upper(value);
            project_.compress = !(v == "0" || v == "NO" || v == "FALSE" || v == "OFF" || v.empty());
        }
        // OLDKEYPHRASE and the other options of other compilers change nothing here.
    }

    void topicFile(std::string_view name) {
        if (auto p = Locate(base_, name))
            project_.files.push_back(*p);
        else
            diag_.error(diag::FileNotFound, "File '" + std::string(name) + "' not found.");
    }

    void mapLine(std::string_view line, const fs::path& file, int lineNo) {
        std::string_view rest = line;
        if (rest.size() > 7 && Upper(rest.substr(0, 7)) == "#DEFINE" && IsAsciiSpace(rest[7]))
            rest = Trim(rest.substr(7));
        else if (!rest.empty() && rest.front() == '#')
            return; // other preprocessor lines (#ifndef guards and the like)
        std::size_t split = 0;
        while (split < rest.size() && !IsAsciiSpace(rest[split]))
            ++split;
        const std::string_view context = rest.substr(0, split);
        const std::string value(Trim(rest.substr(split)));
        std::optional<std::int32_t> number = ParseNumber(value);
        if (context.empty() || !number) {
            diag_.warning(diag::IncompleteLine, "Incomplete line in [MAP] section at line " +
                                                    std::to_string(lineNo) + " of file " +
                                                    Quoted(file) + ".");
            return;
        }
        project_.map.push_back({std::string(context), *number});
    }

    static std::optional<std::int32_t> ParseNumber(const std::string& text) {
        if (text.empty())
            return std::nullopt;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 0);
        while (end && (*end == 'L' || *end == 'l' || *end == 'U' || *end == 'u'))
            ++end;
        if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN ||
            v > static_cast<long long>(UINT32_MAX))
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }

    void include(std::string_view target, const fs::path& file, int lineNo, int depth) {
        target = Trim(target);
        const bool bracketed =
            target.size() >= 2 && ((target.front() == '<' && target.back() == '>') ||
                                   (target.front() == '"' && target.back() == '"'));
        if (!bracketed || Trim(target.substr(1, target.size() - 2)).empty()) {
            diag_.warning(diag::BadIncludeSyntax, "Invalid #include syntax at line " +
                                                      std::to_string(lineNo) + " of file " +
                                                      Quoted(file) + ".");
            return;
        }
        if (depth >= kMaxIncludeDepth) {
            diag_.error(diag::IncludeTooDeep,
                        "Include statements nested more than 5 deep at line " +
                            std::to_string(lineNo) + " of file " + Quoted(file) + ".");
            return;
        }
        auto found = Locate(base_, target);
        std::optional<std::string> text = found ? ReadWholeFile(*found) : std::nullopt;
        if (!text) {
            diag_.error(diag::FileNotFound, "File '" +
                                                std::string(target.substr(1, target.size() - 2)) +
                                                "' not found.");
            return;
        }
        const Section outer = section_;
        readLines(*text, *found, depth + 1);
        section_ = outer;
    }

    HelpProject& project_;
    Diagnostics& diag_;
    fs::path base_;
    Section section_ = Section::None;
};

} // namespace

bool ReadProjectFile(const fs::path& path, HelpProject& project, Diagnostics& diagnostics) {
    project = HelpProject{};
    project.path = path;
    if (AsciiUpper(path.extension().string()) == ".HLP") {
        diagnostics.error(diag::ProjectIsHelpFile, "Project file extension cannot be .HLP.");
        return false;
    }
    ProjectReader reader(project, diagnostics);
    if (!reader.readProject(path))
        return false;
    if (project.files.empty())
        diagnostics.error(diag::NoValidFiles, "No valid files in [FILES] section.");
    return true;
}

fs::path HelpFilePathFor(const fs::path& project) {
    fs::path out = project;
    out.replace_extension(".HLP");
    return out;
}

} // namespace lfb::hc
