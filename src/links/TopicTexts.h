#pragma once
// The texts of a notebook's topics as they are now: the text an open editor holds, saved or
// not, and otherwise the bytes of the topic's work file up to a Ctrl-Z (where a text file
// ends). Lines end in LF or CR LF; the scans treat a CR as part of the line end.
#include "store/Notebook.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lfb {

class TopicTexts {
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

    // The topics in name order (as the notebook stores them).
    std::vector<std::string> Names() { return book_.topics.SortedNames(); }
    bool Exists(const std::string& name) { return book_.topics.Contains(name); }
    // Reads the text of `name` into `text` (its buffer is reused). False when there is no
    // such topic any more or its work file cannot be read.
    bool Read(const std::string& name, std::string& text, Text* where = nullptr);
    // As Read, but all of a work file's bytes, a Ctrl-Z and what follows it included, so that
    // a rewrite puts them back changed only where it means to.
    bool ReadExact(const std::string& name, std::string& bytes, Text* where = nullptr);

    Notebook& Book() { return book_; }

private:
    bool read(const std::string& name, std::string& text, Text* where, bool wholeFile);

    Notebook& book_;
    OpenText openText_;
};

} // namespace lfb
