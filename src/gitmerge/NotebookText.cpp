#include "gitmerge/NotebookText.h"

#include "store/TopicNameText.h"

namespace lfb {

namespace {

const char* OnOff(std::uint16_t setting) {
    return setting ? "on" : "off";
}

} // namespace

std::string NotebookAsText(const NotebookImage& book) {
    std::string out;
    for (const TopicImage& topic : book.topics) {
        out += "=== " + OneLineName(topic.name) + "\n";
        out += std::string("word wrap: ") + OnOff(topic.flags.wordWrap) +
               ", auto indent: " + OnOff(topic.flags.autoIndent) + "\n";
        // CR LF becomes LF, so that every diff tool reads the lines alike.
        for (std::size_t i = 0; i < topic.text.size(); ++i)
            if (!(topic.text[i] == '\r' && i + 1 < topic.text.size() && topic.text[i + 1] == '\n'))
                out += topic.text[i];
        if (!topic.text.empty() && topic.text.back() != '\n')
            out += '\n';
        out += '\n';
    }
    return out;
}

} // namespace lfb
