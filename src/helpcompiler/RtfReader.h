#pragma once
// Reads the RTF topic files of a help project into a HelpDocument. It understands what the
// program's own RTF writer produces and the controls hand-written help sources commonly use;
// anything unknown is skipped. Broken input (unmatched braces, absurd nesting, a paragraph or
// footnote beyond the format's limits) is reported, never trusted.
#include "helpcompiler/Diagnostics.h"
#include "helpcompiler/HelpDocument.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lfb::hc {

inline constexpr std::size_t kMaxFootnoteText = 1023;
inline constexpr std::size_t kMaxTitleLength = 128;
inline constexpr std::size_t kMaxParagraphText = 32767;
inline constexpr std::size_t kMaxGroupDepth = 256;
inline constexpr std::size_t kMaxTopics = 32767;

enum class RtfResult {
    Read,      // topics appended (there may be warnings or errors in them)
    NotRtf,    // the file is no RTF; a warning was given and nothing appended
    Unreadable // an error was given at a byte offset; reading stopped
};

// Receives the topics of the topic files, in order, each as soon as it is read.
class TopicSink {
public:
    virtual ~TopicSink() = default;
    // The character formats the runs of every topic refer to.
    virtual FormatTable& formats() = 0;
    // Topics taken so far, from every file.
    virtual std::size_t topicCount() const = 0;
    virtual void take(Topic&& topic) = 0;
};

// Topics kept in a document.
class DocumentSink final : public TopicSink {
public:
    explicit DocumentSink(HelpDocument& document) : document_(document) {}
    FormatTable& formats() override { return document_.formats; }
    std::size_t topicCount() const override { return document_.topics.size(); }
    void take(Topic&& topic) override { document_.topics.push_back(std::move(topic)); }

private:
    HelpDocument& document_;
};

// Hands the topics of one topic file (`name` is used in messages) to `sink`. When the file is
// unreadable, the reason is the only message: what an unclosed group swallowed before the end
// of the file would only give misleading ones.
RtfResult ReadRtf(std::string_view bytes, const std::string& name, TopicSink& sink,
                  Diagnostics& diagnostics);
// The same for the open file `file`, read a piece at a time from where it stands.
RtfResult ReadRtfFile(int file, const std::string& name, TopicSink& sink,
                      Diagnostics& diagnostics);
// The same, appending the topics to `document`.
RtfResult ReadRtf(std::string_view bytes, const std::string& name, HelpDocument& document,
                  Diagnostics& diagnostics);

} // namespace lfb::hc
