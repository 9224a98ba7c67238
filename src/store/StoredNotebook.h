#pragma once
// A notebook read in place, for the commands that only read it: one pass over the file checks
// it as opening it would (the same messages for the same faults) and notes where each topic's
// text lies; a text is read from the file only when it is asked for. No work area, no files.
#include "fileio/FileWindow.h"
#include "store/NotebookRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace lfb {

class StoredNotebook {
public:
    struct Topic {
        std::string name;
        NotebookRecordBody body;
    };

    // A writer that works while the file is read: it is handed each record as soon as the
    // checking pass has passed it, so that the file is read once. Whatever it made is its own
    // to drop when the pass fails or the records come out of name order.
    class RecordSink {
    public:
        virtual ~RecordSink() = default;
        // The version is known and accepted; no record has been read yet.
        virtual void Begin(TextEncoding encoding) = 0;
        // A record that passed the checks, with its text where it lies (valid until the next
        // call).
        virtual void Take(const Topic& topic, std::string_view text) = 0;
        // A name came out of order: the records taken so far are not in the notebook's order.
        virtual void OutOfOrder() = 0;
    };

    // False when the file cannot be read as a notebook (reported). With `sink`, each record
    // is also handed to it on the way.
    bool Open(const std::string& path, QWidget* owner = nullptr, NotebookReadOptions options = {},
              RecordSink* sink = nullptr);
    std::uint16_t Version() const { return reader_.Version(); }
    // The file as it was when it was read; nothing for a notebook never opened.
    const std::optional<FileIdentity>& Identity() const { return identity_; }
    const std::string& Path() const { return reader_.Path(); }

    // Every topic in name order (as the notebook stores them).
    const std::vector<Topic>& Topics() const { return topics_; }
    // What the names and texts are in.
    TextEncoding Encoding() const { return reader_.Encoding(); }
    // The topic of a name equal to `name` (letter case of a-z aside), or nullptr.
    const Topic* Find(std::string_view name) const;
    // The text's bytes as the record holds them; false on a read error (errno set).
    bool ReadRecordText(const Topic& topic, std::string& bytes) const;
    // The open file, for copying its records as they lie.
    int Descriptor() const { return reader_.Descriptor(); }
    // True when the checking pass kept the whole file in memory.
    bool InMemory() const { return reader_.InMemory(); }
    // In memory: the text's bytes where they lie.
    std::string_view RecordTextInMemory(const Topic& topic) const {
        return reader_.Bytes(topic.body.textOffset, topic.body.textLength);
    }

private:
    friend class StoredTextReader;
    bool readRecords(RecordSink* sink);

    NotebookRecordReader reader_;
    std::vector<Topic> topics_;
    std::optional<FileIdentity> identity_;
};

// Reads the texts of a notebook's topics one after another through one large buffer: one
// read per buffer rather than one per topic while they are asked for in file order (as the
// program writes them, so in name order too).
class StoredTextReader {
public:
    explicit StoredTextReader(const StoredNotebook& book);
    // The text's bytes as the record holds them, valid until the next call; false on a read
    // error (errno set). The file from `limit` on is not read ahead.
    bool Read(const StoredNotebook::Topic& topic, std::string_view& record,
              std::uint64_t limit = UINT64_MAX);

private:
    const StoredNotebook& book_;
    FileWindow window_;
};

// True when `text` holds a CR or a Ctrl-Z, which text-mode reading drops or ends at.
bool HoldsTextModeChanges(std::string_view text);

// True when a record's text is already in the form saving it again gives (StoredTextOf is
// the text itself): not empty, ending in LF, without CR or Ctrl-Z.
bool IsStoredForm(std::string_view record);

// What a topic's work file holds for the text `record` of its record: every LF written as
// CR LF, an empty text as one space.
std::string WorkFileBytes(std::string_view record);

// The text as the notebook stores it when it is saved again (ReadStoredText of the work file
// made from `record`): CRs dropped, ended at a Ctrl-Z, at most kMaxTopicTextLength bytes,
// CR LF after a last line without its line end where the limit leaves room; a longer text is
// cut between two characters of `encoding`.
std::string StoredTextOf(std::string_view record, TextEncoding encoding = TextEncoding::Windows1252);
// True when StoredTextOf(record) is `record` itself (as the program writes a text: lines
// ending in LF, no CR, no Ctrl-Z, within the limit), whatever the encoding.
bool StoresUnchanged(std::string_view record);

} // namespace lfb
