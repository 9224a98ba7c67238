#pragma once
// A changed notebook written from its old file in one pass: the stored topics are copied in
// name order straight from the old file to the new one, with the topics added, renamed or
// given new texts in their sorted places. No work area: what a command changes costs what it
// changes plus one copy of the file. The new file replaces the old one (kept as its .BAK) as
// SaveNotebook replaces it, with the same messages.
#include "store/StoredNotebook.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

class NotebookRewrite {
public:
    // `from` is the notebook as read (an unopened one for a notebook made new).
    explicit NotebookRewrite(const StoredNotebook& from) : from_(from) {}

    // A topic `from` does not hold, with its text as the notebook stores it.
    void Add(std::string name, TopicFlags flags, std::string storedText);
    // Gives a topic of `from` another name: it moves to that name's place.
    void Rename(const StoredNotebook::Topic& topic, std::string newName);

    // Called for each topic of `from` with the name it is written under and its text as the
    // record holds it. To store another text, it sets `text` (as the notebook stores it) and
    // returns true.
    using TextChange =
        std::function<bool(const std::string& name, std::string_view record, std::string& text)>;
    void ChangeTexts(TextChange change) { change_ = std::move(change); }

    // Writes the notebook to `path` and puts it in place of the file there. False when it
    // failed (reported); the file and its backup are then as they were.
    bool Write(const std::string& path);

private:
    struct Placed {
        std::string name;
        TopicFlags flags;
        const StoredNotebook::Topic* stored = nullptr; // its text in `from`, or
        std::string text;                              // its own
    };

    bool put(TextWriter& out, const Placed& topic, StoredTextReader& texts, bool& storable);

    const StoredNotebook& from_;
    std::vector<Placed> placed_;
    std::vector<const StoredNotebook::Topic*> moved_;
    TextChange change_;
    std::string changed_;
    bool readFailed_ = false;
};

} // namespace lfb
