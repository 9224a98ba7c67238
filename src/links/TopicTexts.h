#pragma once
// The texts of a notebook's topics as they are now: the text an open editor holds, saved or
// not, and otherwise the topic's work file read in text mode (CRs dropped, ended by a
// Ctrl-Z). Lines end in LF either way.
#include "store/Notebook.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lfb {

class TopicTexts {
public:
    // The text of the editor open on `workPath`, or nothing when no editor is open on it.
    using OpenText = std::function<std::optional<std::string>(const std::string& workPath)>;

    explicit TopicTexts(Notebook& book, OpenText openText = {})
        : book_(book), openText_(std::move(openText)) {}

    enum class Source { Editor, WorkFile };
    struct Text {
        std::string workPath;
        Source source = Source::WorkFile;
    };

    // The topics in name order (as the notebook stores them).
    std::vector<std::string> Names() { return book_.topics.SortedNames(); }
    bool Exists(const std::string& name) { return book_.topics.Contains(name); }
    // Reads the text of `name` into `text` (its buffer is reused). False when there is no
    // such topic any more or its work file cannot be read.
    bool Read(const std::string& name, std::string& text, Text* where = nullptr);
    // As Read, but a work file's bytes exactly as the file holds them (CR LF line ends,
    // nothing dropped), so that a rewrite can put them back changed only where it means to.
    bool ReadExact(const std::string& name, std::string& bytes, Text* where = nullptr);

    Notebook& Book() { return book_; }

private:
    enum class Mode { TextMode, Exact };
    bool read(const std::string& name, std::string& text, Text* where, Mode mode);

    Notebook& book_;
    OpenText openText_;
};

// The bytes of an editor's text with its line ends made LF, as TopicTexts gives them.
std::string WithLfLineEnds(std::string text);

} // namespace lfb
