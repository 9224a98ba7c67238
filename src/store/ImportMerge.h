#pragma once
// Moving topics between a notebook and plain text files. A merged file holds, for each topic
// in name order, an identifying line, the topic's name and its text; an import reads any text
// file laid out that way and adds its topics to the notebook.
#include "store/Notebook.h"
#include "store/NotebookRewrite.h"
#include "store/StoredNotebook.h"
#include "store/TextFileEncoding.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lfb {

// The identifying line is typed into a 20-byte buffer; the input line takes 18 characters.
inline constexpr std::size_t kIdLineBufferSize = 20;
inline constexpr int kIdLineLimit = 18;
// Lines are read in pieces of at most this many characters; a longer line counts as several.
inline constexpr std::size_t kLinePiece = 254;
// An imported topic's work file must stay below this many bytes (a line end takes two, CR LF),
// so that the editor can open it.
inline constexpr std::size_t kImportedTopicLimit = 32767;
// The file kind named in the messages about the text file.
inline constexpr const char* kTextFileKind = "TXT";
// Asked when an identifying line is followed by an empty line: a topic needs a name.
inline constexpr const char* kUnnamedTopicQuestion =
    "Topic without a name found. Skipping the topic. Continue ?";

// Merge refuses a notebook with a topic whose name a text file cannot carry (a line end in
// it); the name is shown on one line.
inline constexpr const char* kNameBreaksMergeMessage =
    "Topic '%s' has a line end in its name, which the merged file cannot hold.\n"
    "Rename the topic, then merge again.";

// The identifying lines last typed for merge and for import; empty at start, kept for the run.
std::string& MergeIdLine();
std::string& ImportIdLine();

// Writes every topic of `book`, in name order, to the text file `outputPath`: `idLine`, the
// name, the text. An existing file is kept as its .BAK. On failure (a name that would break
// the file among them) the old file and its .BAK are left as they were; the failure has been
// reported. A UTF-8 file gets every name and text, and `idLine`, converted to UTF-8.
bool MergeTopics(Notebook& book, const std::string& outputPath, const std::string& idLine,
                 TextFileEncoding encoding = TextFileEncoding::AsStored);
// The same from a notebook read in place: each text straight from the notebook's file, as its
// work file would give it. The new file has no name until it is put in place (lfb: whatever
// ends the program first leaves nothing beside the output).
bool MergeTopics(const StoredNotebook& book, const std::string& outputPath,
                 const std::string& idLine, TextFileEncoding encoding = TextFileEncoding::AsStored);

// The merged file written while the notebook is read (the sink of its StoredNotebook::Open),
// so that the notebook is read once. Nothing is reported, nothing replaced: MergeTopics with
// it finishes the file, or writes it again (and reports as ever) when the reading could not.
class MergeStream final : public StoredNotebook::RecordSink {
public:
    MergeStream(std::string outputPath, std::string idLine, TextFileEncoding encoding);
    ~MergeStream() override;

    void Begin(TextEncoding encoding) override;
    void Take(const StoredNotebook::Topic& topic, std::string_view text) override;
    void OutOfOrder() override;

private:
    friend bool MergeTopics(const StoredNotebook&, const std::string&, const std::string&,
                            TextFileEncoding, MergeStream*);
    struct File;
    std::string outputPath_, idLine_;
    TextFileEncoding encoding_;
    std::unique_ptr<File> file_; // while every record so far is in it
};

// MergeTopics of a notebook read with `streamed` as its sink.
bool MergeTopics(const StoredNotebook& book, const std::string& outputPath,
                 const std::string& idLine, TextFileEncoding encoding, MergeStream* streamed);

// Adds the topics of the text file `inputPath` to `book`. Each topic starts at a line that
// begins with `idLine`; the next line is its name. Topics added before a failure stay. A
// UTF-8 file is checked whole first: one that is not UTF-8, or holds a character the notebook
// cannot store, is refused (naming the place) before any topic is added.
bool ImportTopics(Notebook& book, const std::string& inputPath, const std::string& idLine,
                  TextFileEncoding encoding = TextFileEncoding::AsStored);

// A text file read whole, as text mode reads it (CRs dropped, ending at a Ctrl-Z).
struct WholeTextFile {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    bool opened = false;
    bool failed = false; // a read failed after the bytes held
    int error = 0;       // errno of the failed open or read
    std::string_view text() const { return {bytes.get(), size}; }
};

// Where an import puts the topics it reads, one at a time: Begin, Open, Write..., Close, then
// Added; Drop undoes the topic begun last.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;
    enum class Taken { Added, Exists, NoMemory }; // NoMemory: message 5 shown
    virtual Taken Begin(const std::string& name) = 0;
    // False (errno set) when there is no room for the text.
    virtual bool Open() = 0;
    virtual void Write(std::string_view piece) = 0;
    virtual bool WriteFailed() const = 0;
    // False (errno set) when the text could not be kept whole; Where() names its file.
    virtual bool Close() = 0;
    virtual const std::string& Where() const = 0;
    virtual void Drop() = 0;
    virtual void Added() = 0;
    // What the notebook's names and texts are in.
    virtual TextEncoding Encoding() const = 0;
    // A target that holds every text until the import has ended may have the text file read
    // whole: the pieces it is handed then lie in that file's bytes, which it keeps. Nothing:
    // the file is read as the import goes.
    virtual const WholeTextFile* WholeText(const std::string& /*path*/, TextFileEncoding) {
        return nullptr;
    }
};

// The same import into `into`; questions are asked over `owner`.
bool ImportTopics(ImportTarget& into, QWidget* owner, const std::string& inputPath,
                  const std::string& idLine, TextFileEncoding encoding = TextFileEncoding::AsStored);

// The topics imported for a notebook read in place (no work area), checked against its topics
// and each other as the dictionary checks them, and held until the notebook is written from
// its file.
class ImportedTopics final : public ImportTarget {
public:
    // A text file up to `wholeFileLimit` bytes is read whole (its texts then stay where they
    // lie in it); a longer one as the import goes, each text copied (the memory its topics
    // take, not the file's).
    static constexpr std::size_t kWholeFileLimit = 256 * 1024 * 1024;
    explicit ImportedTopics(const StoredNotebook& from,
                            std::size_t wholeFileLimit = kWholeFileLimit)
        : from_(from), wholeFileLimit_(wholeFileLimit) {}

    Taken Begin(const std::string& name) override;
    bool Open() override { return true; }
    void Write(std::string_view piece) override;
    bool WriteFailed() const override { return false; }
    bool Close() override { return true; }
    const std::string& Where() const override { return from_.Path(); }
    void Drop() override;
    void Added() override { ++added_; }
    TextEncoding Encoding() const override { return from_.Encoding(); }
    const WholeTextFile* WholeText(const std::string& path, TextFileEncoding encoding) override;

    // The topics imported whole.
    std::size_t Count() const { return added_; }
    // Hands them to the rewrite, each with its text as the notebook stores it; a text that lies
    // in the text file as it is stored stays there: keep this until the rewrite has written.
    void AddTo(NotebookRewrite& rewrite);

private:
    struct Topic {
        std::string name;
        std::string_view inFile; // the text while it is one run of the whole file's bytes,
        std::string text;        // else its own copy
        bool copied = false;
    };
    struct NameHash {
        std::size_t operator()(const std::string& name) const { return FoldedNameHash(name); }
    };
    struct NameEqual {
        bool operator()(const std::string& a, const std::string& b) const {
            return EqualNames(a, b);
        }
    };

    const StoredNotebook& from_;
    std::vector<Topic> topics_;
    std::unordered_set<std::string, NameHash, NameEqual> names_;
    std::size_t added_ = 0;
    std::size_t wholeFileLimit_;
    std::unique_ptr<WholeTextFile> whole_; // the text file, read whole
};

} // namespace lfb
