// Prints what the reader makes of a help file: a tool for looking into files by hand.
#include "helpfile/HelpFileReader.h"

#include <cstdio>

using namespace lfb::help;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: helpfile_dump FILE.HLP\n");
        return 2;
    }
    HelpFile f;
    std::string error;
    if (!readHelpFile(argv[1], f, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("version %d, title \"%s\", window \"%s\", contents %08x\n", f.minorVersion,
                f.title.c_str(), f.windowTitle().c_str(), f.contentsOffset);
    for (const auto& m : f.configMacros)
        std::printf("config %s\n", m.c_str());
    for (std::size_t i = 0; i < f.fonts.size(); ++i)
        std::printf("font %zu: %s %d/2pt%s%s color %06x\n", i, f.fonts[i].face.c_str(),
                    f.fonts[i].halfPoints, f.fonts[i].bold ? " bold" : "",
                    f.fonts[i].italic ? " italic" : "", f.fonts[i].color);
    for (const auto& t : f.topics) {
        std::printf("\ntopic %08x #%u \"%s\" prev %08x next %08x\n", t.offset, t.number,
                    t.title.c_str(), t.browsePrev, t.browseNext);
        for (const auto& m : t.entryMacros)
            std::printf("  macro %s\n", m.c_str());
        for (const auto& p : t.paragraphs) {
            std::printf("  [%s li%d fi%d sa%d sb%d tabs%zu%s] ", p.nonScrolling ? "NS" : "S",
                        p.leftIndent, p.firstLineIndent, p.spaceAbove, p.spaceBelow, p.tabs.size(),
                        p.table >= 0 ? " cell" : "");
            for (const auto& r : p.runs) {
                if (r.kind == Run::Kind::Tab)
                    std::printf("<TAB>");
                else if (r.kind == Run::Kind::LineBreak)
                    std::printf("<BR>");
                else if (r.hotspot >= 0) {
                    const Hotspot& h = t.hotspots[static_cast<std::size_t>(r.hotspot)];
                    std::printf("{%s %08x f%d:%s}",
                                h.kind == Hotspot::Kind::Jump ? "jump" : "popup", h.target, r.font,
                                r.text.c_str());
                } else
                    std::printf("{f%d:%s}", r.font, r.text.c_str());
            }
            std::printf("\n");
        }
    }
    std::printf("\n");
    for (const auto& [hash, offset] : f.contexts)
        std::printf("context %08x -> %08x\n", hash, offset);
    for (const auto& k : f.keywords) {
        std::printf("keyword \"%s\":", k.text.c_str());
        for (auto o : k.topicOffsets)
            std::printf(" %08x", o);
        std::printf("\n");
    }
    for (const auto& [offset, title] : f.titleIndex)
        std::printf("title %08x \"%s\"\n", offset, title.c_str());
    return 0;
}
