#include "chmcompiler/HtmlHelpProject.h"

#include "chmcompiler/ItsfWriter.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace lfb::chm {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Where(std::string_view name, std::size_t line) {
    return std::string(name) + ": line " + std::to_string(line) + ": ";
}

std::uint32_t ParseLanguage(std::string_view value) {
    // "0x409 English (United States)": the number is what counts.
    std::uint32_t id = 0;
    std::size_t i = value.substr(0, 2) == "0x" || value.substr(0, 2) == "0X" ? 2 : 0;
    for (; i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i])); ++i)
        id = id * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(value[i]))
                                                      ? value[i] - '0'
                                                      : std::tolower(value[i]) - 'a' + 10);
    return id == 0 || id > 0xFFFF ? 0x0409 : id;
}

// A project file's name as stored: forward slashes, no "." parts. Empty when the name would
// leave the project's folder or cannot be stored.
std::string NormalName(std::string_view written) {
    std::string name(written);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string out;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t slash = std::min(name.find('/', at), name.size());
        const std::string_view part = std::string_view(name).substr(at, slash - at);
        if (part == "..")
            return {};
        if (!part.empty() && part != ".")
            out += (out.empty() ? "" : "/") + std::string(part);
        else if (part.empty() && at == 0 && slash < name.size())
            return {}; // absolute
        at = slash + 1;
    }
    if (out.empty() || out.size() > kMaxNameBytes - 1)
        return {};
    for (unsigned char c : out)
        if (c < 0x20 || c == 0x7F)
            return {};
    return out;
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : c < 0xC2 ? -1 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size())
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2)
                return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// The project's files by their keys, to find a second file of the same name at once.
using FileKeys = std::unordered_map<std::string, std::size_t>;

void AddFile(HtmlHelpProject& project, FileKeys& keys, std::string_view written,
             const std::string& where, Diagnostics& diagnostics) {
    const std::string name = NormalName(written);
    if (name.empty() || !ValidUtf8(name)) {
        diagnostics.error(diag::BadFileName,
                          where + "'" + std::string(written) + "' cannot be a file in the help file.");
        return;
    }
    if (const auto [at, added] = keys.try_emplace(NameKey(name), project.files.size()); !added) {
        diagnostics.error(diag::DuplicateFile, where + "'" + name + "' is the same name as '" +
                                                   project.files[at->second] + "'.");
        return;
    }
    if (name.find(' ') != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        diagnostics.warning(diag::UnportableName,
                            where + "'" + name + "' has spaces or non-ASCII letters; links to it "
                                    "may fail in some viewers.");
    project.files.push_back(name);
}

} // namespace

HtmlHelpProject ReadHtmlHelpProject(std::string_view text, std::string_view name,
                                    Diagnostics& diagnostics) {
    HtmlHelpProject project;
    FileKeys keys;
    enum class Part { None, Options, Files, Other } part = Part::None;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.empty() || line.front() == ';')
            continue;
        const std::string where = Where(name, lineNumber);
        if (line.front() == '[') {
            if (line.back() != ']') {
                diagnostics.error(hc::diag::BracketMissing, where + "Missing ']' in section heading.");
                part = Part::Other;
                continue;
            }
            const std::string section = Lower(Trim(line.substr(1, line.size() - 2)));
            part = section == "options" ? Part::Options : section == "files" ? Part::Files : Part::Other;
            continue;
        }
        switch (part) {
        case Part::None:
            diagnostics.error(hc::diag::SectionHeadingMissing, where + "Section heading missing.");
            part = Part::Other;
            break;
        case Part::Files:
            AddFile(project, keys, line, where, diagnostics);
            break;
        case Part::Options: {
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) {
                diagnostics.warning(hc::diag::BadOptionSyntax, where + "Option without '=' ignored.");
                break;
            }
            const std::string key = Lower(Trim(line.substr(0, eq)));
            const std::string value(Trim(line.substr(eq + 1)));
            if (key == "title")
                project.title = value;
            else if (key == "contents file")
                project.contentsFile = NormalName(value);
            else if (key == "index file")
                project.indexFile = NormalName(value);
            else if (key == "default topic")
                project.defaultTopic = NormalName(value);
            else if (key == "language")
                project.languageId = ParseLanguage(value);
            break;
        }
        case Part::Other:
            break; // [WINDOWS], [MAP], [ALIAS], ... are not needed for what this compiler makes
        }
    }
    return project;
}

std::vector<std::string> CheckSitemap(std::string_view text, std::string_view name,
                                      const std::vector<std::string>& files,
                                      Diagnostics& diagnostics) {
    std::vector<std::string> locals;
    std::unordered_set<std::string> keys;
    for (const std::string& f : files)
        keys.insert(NameKey(f));
    std::size_t depth = 0;
    std::size_t line = 1;
    std::size_t counted = 0;
    auto lineAt = [&](std::size_t at) {
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                    text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        counted = at;
        return line;
    };
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::size_t close = text.find('>', at);
        if (close == std::string_view::npos)
            break;
        const std::string tag = Lower(text.substr(at + 1, close - at - 1));
        if (tag == "ul" || tag.rfind("ul ", 0) == 0) {
            ++depth;
        } else if (tag == "/ul") {
            if (depth == 0)
                diagnostics.error(diag::ListUnopened,
                                  Where(name, lineAt(at)) + "</UL> without its <UL>.");
            else
                --depth;
        } else if (tag.rfind("param ", 0) == 0 && tag.find("name=\"local\"") != std::string::npos) {
            const std::string_view raw = text.substr(at + 1, close - at - 1);
            const std::size_t v = Lower(raw).find("value=\"");
            const std::size_t vEnd = v == std::string::npos ? v : raw.find('"', v + 7);
            if (vEnd == std::string_view::npos)
                continue;
            std::string local(raw.substr(v + 7, vEnd - v - 7));
            local = local.substr(0, local.find('#'));
            for (std::size_t amp; (amp = local.find("&amp;")) != std::string::npos;)
                local.replace(amp, 5, "&");
            const std::string stored = NormalName(local);
            if (stored.empty() || !keys.contains(NameKey(stored)))
                diagnostics.warning(diag::UnknownLocal, Where(name, lineAt(at)) + "'" + local +
                                                            "' is not a file of the project.");
            locals.push_back(stored.empty() ? local : stored);
        }
        at = close;
    }
    if (depth > 0)
        diagnostics.error(diag::ListUnclosed, std::string(name) + ": " + std::to_string(depth) +
                                                  " <UL> list(s) not closed.");
    return locals;
}

} // namespace lfb::chm
