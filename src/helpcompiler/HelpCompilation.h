#pragma once
// One compilation, fed topic by topic as the RTF reader reads them: what the help file's
// indexes need (context strings, keywords, titles, browse codes, jumps to check) is kept, and
// the topic itself goes on into the |TOPIC file at once. Memory follows the largest topic and
// the indexes, not the document.
#include "helpcompiler/BrowseSequence.h"
#include "helpcompiler/Diagnostics.h"
#include "helpcompiler/FontTableBuilder.h"
#include "helpcompiler/HelpFileBuilder.h"
#include "helpcompiler/ProjectFile.h"
#include "helpcompiler/RtfReader.h"
#include "helpcompiler/TopicFileWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace lfb::hc {

class HelpCompilation final : public TopicSink {
public:
    // `spill` keeps the |TOPIC blocks until the help file is written; both must outlive the
    // help file's writing.
    HelpCompilation(const HelpProject& project, TopicSpill& spill)
        : project_(project), spill_(spill), topicFile_(project.compress, spill) {}

    FormatTable& formats() override { return formats_; }
    std::size_t topicCount() const override { return topicCount_; }
    void take(Topic&& topic) override { add(topic); }
    void add(const Topic& topic);

    // After the last topic: the checks that need every topic (their messages go after those
    // of reading), then the help file's internal files into `file`. False (errors reported)
    // when no help file may be made.
    bool finish(Diagnostics& diagnostics, HelpFileBuilder& file);

private:
    struct ContextOwner {
        std::string context;
        std::size_t topic;
    };
    struct Jump {
        std::string context;
        std::size_t file; // in files_
        int numberInFile;
    };
    struct Keyword {
        std::string keyword; // as first written
        std::vector<std::uint32_t> topics;
    };
    struct Title {
        std::uint32_t topic;
        std::string title;
    };

    std::string where(std::size_t file, int numberInFile) const;

    const HelpProject& project_;
    TopicSpill& spill_;
    FormatTable formats_;
    FontTableBuilder fonts_;
    TopicFileWriter topicFile_;
    std::size_t topicCount_ = 0;
    Diagnostics found_; // of the context strings, reported once reading has succeeded
    std::unordered_map<std::uint32_t, ContextOwner> owners_; // by hash
    std::vector<std::string> files_;
    std::vector<Jump> jumps_; // to context strings not known when they were read
    std::map<std::string, Keyword> keywords_; // by folded keyword, the order KeywordLess gives
    std::vector<Title> titles_;
    std::vector<BrowseCode> browse_;
};

} // namespace lfb::hc
