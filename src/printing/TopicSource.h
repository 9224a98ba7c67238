#pragma once
// What printing needs of a notebook: the work file of each topic, and reading such a file
// as text. The notebook's topic dictionary answers through a small adapter.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lfb {

class TopicSource {
public:
    virtual ~TopicSource() = default;
    // The path of the topic's work file, or nothing when the notebook has no such topic.
    virtual std::optional<std::string> WorkPathOf(const std::string& topicName) const = 0;
};

// Topics given as (name, work file path) pairs; names compare as given.
class TopicFileList final : public TopicSource {
public:
    TopicFileList() = default;
    explicit TopicFileList(std::vector<std::pair<std::string, std::string>> topics)
        : topics_(std::move(topics)) {}
    void add(std::string name, std::string workPath);
    std::optional<std::string> WorkPathOf(const std::string& topicName) const override;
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
