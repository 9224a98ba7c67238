// Feeds arbitrary bytes to the help-file reader: it must answer, never fault or hang.
#include "helpfile/HelpFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lfb::help::HelpFile file;
    std::string error;
    if (lfb::help::parseHelpFile({data, size}, file, error)) {
        // Walk what was read the way the viewer does.
        for (const auto& keyword : file.keywords)
            (void)file.topicsOf(keyword);
        for (const auto& topic : file.topics) {
            for (const auto& hotspot : topic.hotspots)
                (void)file.topicByHash(hotspot.target);
            for (const auto& paragraph : topic.paragraphs)
                for (const auto& run : paragraph.runs)
                    (void)file.font(run.font);
            (void)file.topicAt(topic.browseNext);
        }
        (void)file.contentsTopic();
        (void)file.wantsBrowseButtons();
    }
    return 0;
}
