#pragma once
// The RTF the program writes for a notebook with the topics Alpha ("See [~JUMP Beta] now.")
// and Beta ("Back to [~REF Alpha]."), prefix MYBOOK, proportional font, byte for byte.
#include <string>

namespace lfb::hc::test {

inline std::string WorkedExampleRtf() {
    const char* lines[] = {
        "{\\rtf \\deff0{\\fonttbl{\\f0\\fswiss ms sans serif;}{\\f1\\froman Symbol;}}",
        "{\\colortbl;\\red0\\green0\\blue255;}#{\\footnote \\pard\\plain \\f0\\fs20 {\\fs20 #} "
        "CONTENTSLFB}",
        "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Contents}",
        "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Contents}",
        "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0000}",
        "{\\b\\cf1\\fs30 Contents}",
        "",
        "\\par \\fs20 \\tab {\\uldb Alpha}{\\v MYBOOK0001}",
        "\\par \\fs20 \\tab {\\uldb Beta}{\\v MYBOOK0002}",
        "",
        "\\par \\page",
        "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Alpha}",
        "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Alpha}",
        "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} MYBOOK0001}",
        "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0001}",
        "\\pard {\\b\\cf1\\fs30 Alpha}",
        "\\par {\\plain",
        "\\par }",
        "\\tx360",
        "\\plain \\fs20 See {\\uldb Beta}{\\v MYBOOK0002} now.",
        "\\par",
        "",
        "\\par \\page",
        "${\\footnote \\pard\\plain \\fs20 {\\fs20 $} Beta}",
        "K{\\footnote \\pard\\plain \\fs20 {\\fs20 K} Beta}",
        "#{\\footnote \\pard\\plain \\fs20 {\\fs20 #} MYBOOK0002}",
        "+{\\footnote \\pard\\plain \\fs20 {\\fs20 +} MYBOOK:0002}",
        "\\pard {\\b\\cf1\\fs30 Beta}",
        "\\par {\\plain",
        "\\par }",
        "\\tx360",
        "\\plain \\fs20 Back to {\\ul  Alpha}{\\v\\ul MYBOOK0001}.\\par",
    };
    std::string rtf;
    for (const char* l : lines)
        rtf += std::string(l) + "\r\n";
    return rtf + "}";
}

} // namespace lfb::hc::test
