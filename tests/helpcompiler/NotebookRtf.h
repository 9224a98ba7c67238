#pragma once
// Writes help sources the way the program's RTF writer and project writer do, for tests and
// benchmarks of the compiler: sorted topics, the automatic contents topic, prefix + number
// context strings, one browse sequence, jumps and popups from [~JUMP name] and [~REF name].
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace lfb::hc::test {

struct NotebookTopic {
    std::string name;
    std::vector<std::string> lines; // without line ends
};

struct NotebookSources {
    std::string rtf;
    std::string header; // the #define file
};

inline std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::string EscapeRtf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

inline NotebookSources WriteNotebook(std::vector<NotebookTopic> topics, const std::string& prefix,
                                     bool proportional = true) {
    std::sort(topics.begin(), topics.end(), [](const NotebookTopic& a, const NotebookTopic& b) {
        return Upper(a.name) < Upper(b.name);
    });
    const bool hasContents = std::any_of(topics.begin(), topics.end(), [](const NotebookTopic& t) {
        return Upper(t.name) == "CONTENTS";
    });
    std::vector<std::string> context(topics.size());
    for (std::size_t i = 0; i < topics.size(); ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%.4d", prefix.c_str(), static_cast<int>(i + 1));
        context[i] = Upper(topics[i].name) == "CONTENTS" ? "CONTENTSLFB" : buf;
    }
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < topics.size(); ++i)
        byName.emplace(Upper(topics[i].name), i);
    auto contextOf = [&](const std::string& name) -> std::string {
        auto it = byName.find(Upper(name));
        return it == byName.end() ? "UNKNOWN" : context[it->second];
    };
    auto numberOf = [&](std::size_t i) {
        return context[i] == "CONTENTSLFB" ? 0 : static_cast<int>(i + 1);
    };
    NotebookSources out;
    std::string& r = out.rtf;
    r += std::string("{\\rtf \\deff0{\\fonttbl{\\f0\\f") +
         (proportional ? "swiss ms sans serif" : "modern courier new") +
         ";}{\\f1\\froman Symbol;}}\r\n{\\colortbl;\\red0\\green0\\blue255;}";
    char buf[512];
    if (!hasContents) {
        r += "#{\\footnote \\pard\\plain \\f0\\fs20 {\\fs20 #} CONTENTSLFB}\r\n"
             "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Contents}\r\n"
             "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Contents}\r\n";
        std::snprintf(buf, sizeof buf, "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} %s:%.4d}\r\n",
                      prefix.c_str(), 0);
        r += buf;
        r += "{\\b\\cf1\\fs30 Contents}\r\n\r\n";
        for (std::size_t i = 0; i < topics.size(); ++i)
            r += "\\par \\fs20 \\tab {\\uldb " + EscapeRtf(topics[i].name) + "}{\\v " + context[i] +
                 "}\r\n";
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const std::string key = EscapeRtf(topics[i].name);
        const std::string title = EscapeRtf(topics[i].name.substr(0, 128));
        r += "\r\n\\par \\page\r\n";
        r += "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} " + title + "}\r\n";
        r += "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} " + key + "}\r\n";
        r += "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} " + context[i] + "}\r\n";
        std::snprintf(buf, sizeof buf, "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} %s:%.4d}\r\n",
                      prefix.c_str(), numberOf(i));
        r += buf;
        r += "\\pard {\\b\\cf1\\fs30 " + key + "}\r\n\\par {\\plain\r\n\\par }\r\n";
        r += proportional ? "\\tx360\r\n" : "\\tx960\r\n";
        for (const std::string& line : topics[i].lines) {
            std::string t = EscapeRtf(line), done;
            for (std::size_t at = 0;;) {
                const std::size_t open = t.find("[~", at);
                if (open == std::string::npos) {
                    done += t.substr(at);
                    break;
                }
                const std::size_t close = t.find(']', open);
                done += t.substr(at, open - at);
                const std::string span = t.substr(open, close - open);
                if (Upper(span.substr(0, 7)) == "[~JUMP ") {
                    const std::string name = span.substr(7);
                    done += "{\\uldb " + name + "}{\\v " + contextOf(name) + "}";
                } else {
                    const std::string name = span.substr(6);
                    done += "{\\ul  " + name + "}{\\v\\ul " + contextOf(name) + "}";
                }
                at = close + 1;
            }
            r += "\\plain \\fs20 " + done + "\\par\r\n";
        }
    }
    r += "}";
    for (std::size_t i = 0; i < topics.size(); ++i) {
        out.header += "/* " + topics[i].name + " */\r\n";
        std::snprintf(buf, sizeof buf, "#define %s 0x%x\r\n\r\n", context[i].c_str(),
                      numberOf(i) + 256);
        out.header += buf;
    }
    return out;
}

inline std::string WriteProject(const std::string& title, const std::string& copyright,
                                bool compress, const std::string& rtfPath,
                                const std::string& headerPath) {
    std::string p = "[OPTIONS]\r\nTITLE=" + title + "\r\n";
    if (!copyright.empty())
        p += "COPYRIGHT=" + copyright + "\r\n";
    p += std::string("COMPRESS=") + (compress ? "1" : "0") + "\r\n";
    p += "OLDKEYPHRASE=NO\r\nCITATION=(Help was generated using LeafBooks 1.0)\r\n"
         "CONTENTS=CONTENTSLFB\r\n\r\n[FILES]\r\n" +
         rtfPath + "\r\n\r\n[CONFIG]\r\nBrowseButtons()\r\n\r\n";
    if (!headerPath.empty())
        p += "[MAP]\r\n#include <" + headerPath + ">\r\n\r\n";
    return p;
}

} // namespace lfb::hc::test
