#pragma once
// The texts of a notebook's topics as they are now: the text an open editor holds, saved or
// not, and otherwise the bytes of the topic's work file up to a Ctrl-Z (where a text file
// ends), or, while its text is still only in the notebook file, the record's text as the
// scans read it (ScannedText; Text::workPath empty; a rewrite gives it a work file). Lines
// end in LF or CR LF; the scans treat a CR as part of the line end.
#include "links/TextScan.h"
#include "store/Notebook.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// Where the scans over every topic (search, links to a topic, links naming no topic) take the
// names and texts from: a notebook's work area or its file read in place.
class TopicTextSource {
public:
    virtual ~TopicTextSource() = default;
    // The topics in name order (as the notebook stores them).
    virtual std::vector<std::string> Names() = 0;
    virtual bool Exists(std::string_view name) = 0;
    // Reads the text of `name` as the scans read it into `text` (its buffer is reused). False
    // when there is no such topic any more or it cannot be read.
    virtual bool Read(const std::string& name, std::string& text) = 0;
};

// Gives `scan` the text of every topic of `texts`, in name order, as each is now.
void ScanTopicTexts(TopicTextSource& texts, TextScan& scan);

class TopicTexts : public TopicTextSource {
public:
    // The text of the editor open on `workPath` (CR LF line ends), or nothing when no editor
    // is open on it.
    using OpenText = std::function<std::optional<std::string>(const std::string& workPath)>;

    explicit TopicTexts(Notebook& book, OpenText openText = {})
        : book_(book), openText_(std::move(openText)) {}

    enum class Source { Editor, WorkFile };
    struct Text {
        std::string workPath;
        Source source = Source::WorkFile;
    };

    std::vector<std::string> Names() override { return book_.topics.SortedNames(); }
    bool Exists(std::string_view name) override { return book_.topics.Find(name) != nullptr; }
    bool Read(const std::string& name, std::string& text) override;
    // As Read, and where the text came from.
    bool Read(const std::string& name, std::string& text, Text* where);
    // As Read, but all of a work file's bytes, a Ctrl-Z and what follows it included, so that
    // a rewrite puts them back changed only where it means to.
    bool ReadExact(const std::string& name, std::string& bytes, Text* where = nullptr);

    Notebook& Book() { return book_; }

private:
    bool read(const std::string& name, std::string& text, Text* where, bool wholeFile);

    Notebook& book_;
    OpenText openText_;
    std::string record_;
};

} // namespace lfb
