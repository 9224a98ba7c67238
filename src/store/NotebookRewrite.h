#pragma once
// A changed notebook written from its old file in one pass: the stored topics are copied in
// name order straight from the old file to the new one, with the topics added, renamed or
// given new texts in their sorted places. No work area: what a command changes costs what it
// changes plus one copy of the file. The new file replaces the old one (kept as its .BAK) as
// SaveNotebook replaces it, with the same messages.
//
// Told its changes before the old file is read and handed to the reading (StreamFrom), it
// writes the new file while the old one is checked, so that the old file is read once (a
// renamed topic's text, when its new place comes first, is waited for); a file out of name
// order is written whole by Write after the reading. Told its changes only after the reading
// (NoteFrom: an import), Write copies the runs of records between them inside the kernel.
#include "store/StoredNotebook.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

class SafeReplace;

class NotebookRewrite : private StoredNotebook::RecordSink {
public:
    // `from` is the notebook as read, or as it is about to be read (an unopened one for a
    // notebook made new).
    explicit NotebookRewrite(const StoredNotebook& from);
    ~NotebookRewrite() override;

    // A topic `from` does not hold, with its text as the notebook stores it.
    void Add(std::string name, TopicFlags flags, std::string storedText);
    // The same with a text whose bytes the caller keeps until Write has returned.
    void AddKept(std::string name, TopicFlags flags, std::string_view storedText);
    // Gives the topic of `from` named `oldName` (letter case of a-z aside) another name: it
    // moves to that name's place.
    void Rename(std::string oldName, std::string newName);

    // Called for each topic of `from` with the name it is written under and its text as the
    // record holds it, in the order of the new file. To store another text, it sets `text` (as
    // the notebook stores it) and returns true. `restart` is called when the texts are gone
    // through again from the first (what was said of them before no longer counts).
    using TextChange =
        std::function<bool(const std::string& name, std::string_view record, std::string& text)>;
    void ChangeTexts(TextChange change, std::function<void()> restart = {}) {
        change_ = std::move(change);
        restart_ = std::move(restart);
    }

    // What to hand to `from`'s opening (StoredNotebook::Open) so that the new file for
    // `path` is written while the old one is read. Nothing is reported meanwhile: a failure
    // to write is met again, and reported, by Write.
    StoredNotebook::RecordSink& StreamFrom(std::string path);
    // What to hand to `from`'s opening when the changes are known only after it (an import):
    // nothing is written yet, but the records that can be copied as they lie are noted, so
    // that Write moves long runs of them inside the kernel instead of reading them again.
    StoredNotebook::RecordSink& NoteFrom();

    // Writes the notebook to `path` and puts it in place of the file there. False when it
    // failed (reported); the file and its backup are then as they were.
    bool Write(const std::string& path);

private:
    struct Placed {
        std::string name;
        TopicFlags flags;
        std::string text;      // an added topic's text as stored (or
        std::string_view kept; // where the caller keeps it, when `isKept`);
        bool isKept = false;
        std::string renamedFrom; // a renamed topic's old name,
        bool renamed = false;
        const StoredNotebook::Topic* stored = nullptr; // its place in `from` once read, or
        bool held = false;                             // its record's text in `text`
    };
    struct Progress {
        std::size_t topic = 0;  // the stored topics gone through, in name order
        std::size_t placed = 0; // the placed ones written
        bool written = true;    // false once a record was not written
        bool storable = true;   // false once a record could not be read back
    };

    void Begin(TextEncoding encoding) override;
    void Take(const StoredNotebook::Topic& topic, std::string_view text) override;
    void OutOfOrder() override;

    void sortPlaced();
    bool placedBefore(std::string_view name, StoredTextReader* texts);
    bool putPlaced(Placed& topic, StoredTextReader* texts);
    bool readStored(StoredTextReader& texts, const StoredNotebook::Topic& topic,
                    std::string_view& record, std::uint64_t limit = UINT64_MAX);
    bool putStored(const std::string& name, TopicFlags flags, std::string_view record);
    // `lasting`: the text's bytes stay as they are until Write has returned.
    bool put(const std::string& name, TopicFlags flags, std::string_view text,
             bool lasting = false);
    void defer(const StoredNotebook::Topic& topic, std::string_view text);
    void writeDeferred();
    void writeRest(StoredTextReader& texts);
    std::size_t runAsTheyLie(std::size_t first) const;
    bool copyAsTheyLie(std::size_t first, std::size_t end);

    const StoredNotebook& from_;
    std::vector<Placed> placed_;
    bool sorted_ = false;
    TextChange change_;
    std::function<void()> restart_;
    std::string changed_;
    bool readFailed_ = false;
    int writeError_ = 0; // errno of the write that failed

    // The file being written and how far it got.
    std::unique_ptr<SafeReplace> file_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    Progress at_;
    std::string streamPath_;
    bool streaming_ = false; // records handed over are still written as they come
    bool noteOnly_ = false;
    // By topic in file order, while the file is in name order: the record can be copied as it
    // lies (its head as this program writes it, its text in stored form).
    std::vector<bool> asTheyLie_;
    bool kernelCopy_ = true; // false once the kernel refused to copy
    std::vector<const StoredNotebook::Topic*> moved_;
    // The topics between a renamed topic's new place and its record, met before it: their
    // texts looked at (and changed) on the way, written once the renamed topic's text is in.
    struct Deferred {
        bool asItLies = false; // copied from the old file, else
        std::string text;      // stored as this
    };
    std::vector<Deferred> deferred_;
    bool deferring_ = false;
    bool changedAny_ = false; // the change was called since the texts were last begun
};

} // namespace lfb
