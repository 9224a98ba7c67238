#pragma once
// What printing needs of a notebook: each topic's text as text-mode reading of its work file
// gives it. A notebook's topic dictionary answers without making work files; a list of files
// answers from the files.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lfb {

class TStringDict;

class TopicSource {
public:
    virtual ~TopicSource() = default;
    // At most `capacity` bytes of the topic's text: carriage returns dropped, ended at a
    // Control-Z. Nothing when there is no such topic or its text cannot be read (a read error
    // of a notebook file is reported; a work file that does not open is not).
    virtual std::optional<std::string> TextOf(const std::string& topicName,
                                              std::size_t capacity) const = 0;
};

// The topics of an open notebook: a topic's work file when it has one (an edited text),
// else its record in the notebook file, so that a printout makes no work file.
class NotebookTopicTexts final : public TopicSource {
public:
    explicit NotebookTopicTexts(const TStringDict& topics) : topics_(topics) {}
    std::optional<std::string> TextOf(const std::string& topicName,
                                      std::size_t capacity) const override;

private:
    const TStringDict& topics_;
};

// Topics given as (name, work file path) pairs; names compare as given.
class TopicFileList final : public TopicSource {
public:
    TopicFileList() = default;
    explicit TopicFileList(std::vector<std::pair<std::string, std::string>> topics)
        : topics_(std::move(topics)) {}
    void add(std::string name, std::string workPath);
    std::optional<std::string> TextOf(const std::string& topicName,
                                      std::size_t capacity) const override;
    std::vector<std::string> names() const;

private:
    std::vector<std::pair<std::string, std::string>> topics_;
};

// Control-Z: in a text file it ends the text.
inline constexpr char kTextEndByte = 26;

// At most `capacity` bytes of text from the file at `path`, read in text mode: carriage
// returns are dropped and a Control-Z ends the text. Nothing when the file cannot be opened.
std::optional<std::string> ReadTextMode(const std::string& path, std::size_t capacity);

} // namespace lfb
