#include "helpfile/HelpFileReader.h"

#include "helpfile/HelpContainer.h"
#include "helpfile/FontFile.h"
#include "helpfile/Indexes.h"
#include "helpfile/PhraseTable.h"
#include "helpfile/SystemFile.h"
#include "helpfile/TopicFile.h"

#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

namespace lfb::help {
namespace {

// Runs one part of the reading; a format error names the internal file it came from.
template <class F> void section(std::string_view name, F&& read) {
    try {
        read();
    } catch (const FormatError& e) {
        throw FormatError(std::string(name) + ": " + e.what());
    }
}

void readAll(Bytes bytes, HelpFile& file) {
    namespace files = winhelp::files;
    const HelpContainer container(bytes);
    const std::optional<Bytes> system = container.find(files::kSystem);
    const std::optional<Bytes> topic = container.find(files::kTopic);
    if (!system || !topic)
        throw FormatError("no |SYSTEM or |TOPIC in the help file");

    TopicLayout layout;
    section(files::kSystem, [&] { layout = readSystem(*system, file); });
    if (const auto fonts = container.find(files::kFont))
        section(files::kFont, [&] { file.fonts = readFonts(*fonts); });

    std::optional<PhraseTable> phrases;
    if (const auto table = container.find(files::kPhrases))
        section(files::kPhrases, [&] { phrases = PhraseTable::read(*table, true); });
    else if (const auto index = container.find(files::kPhraseIndex)) {
        const auto image = container.find(files::kPhraseImage);
        if (!image)
            throw FormatError("|PhrIndex without |PhrImage");
        section(files::kPhraseIndex, [&] { phrases = PhraseTable::readHall(*index, *image); });
    }
    section(files::kTopic,
            [&] { readTopics(*topic, layout, phrases ? &*phrases : nullptr, file); });

    if (const auto contexts = container.find(files::kContext))
        section(files::kContext, [&] { readContexts(*contexts, file); });
    if (const auto titles = container.find(files::kTitles))
        section(files::kTitles, [&] { readTitles(*titles, file); });
    if (const auto keywords = container.find(files::kKeywords)) {
        const auto data = container.find(files::kKeywordData);
        if (!data)
            throw FormatError("|KWBTREE without |KWDATA");
        section(files::kKeywords, [&] { readKeywords(*keywords, *data, file); });
    }
    if (const auto map = container.find(files::kContextMap))
        section(files::kContextMap, [&] { readContextNumbers(*map, file); });

    // Titles the topic headers leave empty come from the title index.
    for (Topic& t : file.topics)
        if (t.title.empty())
            if (const auto it = file.titleIndex.find(t.offset); it != file.titleIndex.end())
                t.title = it->second;
}

} // namespace

bool parseHelpFile(Bytes bytes, HelpFile& out, std::string& error) {
    HelpFile file;
    try {
        readAll(bytes, file);
    } catch (const FormatError& e) {
        error = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        error = "not enough memory";
        return false;
    } catch (const std::length_error&) {
        error = "not enough memory";
        return false;
    }
    out = std::move(file);
    return true;
}

bool isHelpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[4] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    const std::uint32_t magic = static_cast<std::uint32_t>(head[0]) |
                                static_cast<std::uint32_t>(head[1]) << 8 |
                                static_cast<std::uint32_t>(head[2]) << 16 |
                                static_cast<std::uint32_t>(head[3]) << 24;
    return magic == winhelp::kHelpFileMagic;
}

bool readHelpFile(const std::string& path, HelpFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > kMaxHelpFileSize) {
        error = size < 0 ? "cannot read the file" : "the file is too large";
        return false;
    }
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the file";
        return false;
    }
    return parseHelpFile(bytes, out, error);
}

} // namespace lfb::help
