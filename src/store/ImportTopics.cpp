// Import: reads a text file line piece by line piece and turns each identifying line, the
// name line after it and the text up to the next identifying line into one topic.
#include "store/ImportMerge.h"

#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "store/NotebookRewrite.h"
#include "store/StoredNotebook.h"
#include "platform/Cp1252.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace lfb {

namespace {

constexpr int kNoTopicsMessage = 67;
constexpr int kNotTextMessage = 68;
constexpr int kTopicTooLargeMessage = 69;
constexpr int kDuplicateTopicMessage = 70;
constexpr const char* kQuestionTitle = "LeafBooks";

bool BeginsWith(std::string_view line, const std::string& idLine) {
    // The first byte first: nearly every line of a text differs there, and a call is saved.
    return line.size() >= idLine.size() &&
           (idLine.empty() || (line[0] == idLine[0] &&
                               std::memcmp(line.data(), idLine.data(), idLine.size()) == 0));
}

// Bytes above ASCII are not text for a Windows-1252 notebook; for a UTF-8 one, only those
// that are not UTF-8.
bool HasNonTextByte(std::string_view line, TextEncoding notebook) {
    if (notebook == TextEncoding::Windows1252)
        return std::any_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 128; });
    return Utf8ValidLength(line) != line.size();
}

// The topic name of a name line: without its line end, and ending at a NUL byte as the text
// of a C string would (a name never holds one).
std::string NameOf(std::string_view line) {
    std::string name(line.substr(0, line.find('\0')));
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// Reads the text file `path` whole into `file`: sized from the file's length, grown should the
// file grow meanwhile. In parts that stay in the processor's cache while the CRs are dropped.
// False (nothing read) when the file is longer than `limit`.
bool ReadWhole(const std::string& path, WholeTextFile& file, std::size_t limit) {
    constexpr std::size_t kPart = 256 * 1024;
    TextReader in;
    file.opened = in.open(path);
    if (!file.opened) {
        file.error = errno;
        return true;
    }
    if (in.sizeNow() > limit)
        return false;
    std::size_t capacity = in.sizeNow() + 1; // room to see the end in the last read
    file.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
        if (file.size == capacity) {
            capacity *= 2;
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(grown.get(), file.bytes.get(), file.size);
            file.bytes = std::move(grown);
        }
        const std::size_t want = std::min(capacity - file.size, kPart);
        const std::size_t got = in.readInto(file.bytes.get() + file.size, want);
        file.size += got;
        if (in.failed()) {
            file.failed = true;
            file.error = errno;
            return true;
        }
        if (got < want)
            return true;
    }
}

// The lines of a text file in pieces of at most kLinePiece characters, as TextReader::readLine
// gives them, but found with memchr over large blocks instead of byte by byte. A piece is a
// view into the block it lies in; only one that runs on past a block's end is gathered into a
// buffer of its own. A UTF-8 file is converted block by block, so pieces count the notebook's
// characters.
class PieceReader {
public:
    // `whole`: the file already read whole (in the notebook's own bytes), else nothing.
    PieceReader(TextFileEncoding encoding, TextEncoding notebook, const WholeTextFile* whole)
        : encoding_(encoding), decoder_(notebook),
          cutsBetweenCharacters_(notebook == TextEncoding::Utf8), whole_(whole) {}

    // False with errno set when the file cannot be read.
    bool open(const std::string& path) {
        if (!whole_)
            return in_.open(path);
        errno = whole_->error;
        return whole_->opened;
    }
    // Once the text is used up: whether a read failed (error() says why) or the conversion.
    bool failed() const { return readFailed_ || decodingFailed_; }
    int error() const { return error_; }
    // Why the conversion stopped (the file changed after it was checked), when it did.
    std::optional<std::string> decodingProblem(const std::string& path) const {
        if (!decodingFailed_)
            return std::nullopt;
        return decoder_.problem(path);
    }

    // The next piece: up to kLinePiece bytes, ending after an LF when one comes first; valid
    // until the next call. False at the end of the text.
    bool next(std::string_view& piece) {
        if (held_.empty()) {
            if (pos_ == end_ && !fill())
                return false;
            bool endsLine;
            if (const std::size_t take = pieceHere(endsLine)) {
                piece = std::string_view(data_ + pos_, take);
                pos_ += take;
                return true;
            }
        }
        gathered_.swap(held_);
        held_.clear();
        while (gathered_.size() < kLinePiece) {
            if (pos_ == end_ && !fill())
                break;
            const std::size_t span = std::min(end_ - pos_, kLinePiece - gathered_.size());
            const char* from = data_ + pos_;
            const void* lf = std::memchr(from, '\n', span);
            const std::size_t take = lf ? static_cast<const char*>(lf) - from + 1 : span;
            gathered_.append(from, take);
            pos_ += take;
            if (lf)
                break;
        }
        if (cutsBetweenCharacters_ && gathered_.size() == kLinePiece && gathered_.back() != '\n') {
            held_.assign(gathered_, gathered_.size() - Utf8IncompleteTail(gathered_));
            gathered_.resize(gathered_.size() - held_.size());
        }
        piece = gathered_;
        return !piece.empty();
    }

    // The pieces from the next one on that lie in the block read last, taken together: up to
    // the first that begins with `idLine` (left for next()) or the one that makes `size` reach
    // `limit`. `size` grows by theirs as a work file counts it (a line end takes two bytes).
    // Empty when the next piece is not among them.
    std::string_view textRun(const std::string& idLine, std::size_t& size, std::size_t limit) {
        if (!held_.empty())
            return {};
        const std::size_t start = pos_;
        bool endsLine;
        while (size < limit) {
            const std::size_t take = pos_ < end_ ? pieceHere(endsLine) : 0;
            if (take == 0 || BeginsWith(std::string_view(data_ + pos_, take), idLine))
                break;
            pos_ += take;
            size += take + (endsLine ? 1 : 0);
        }
        return std::string_view(data_ + start, pos_ - start);
    }

private:
    // The length of the piece at the read position when it lies whole in the block (0 when it
    // runs on past its end): up to kLinePiece bytes, ending after an LF when one comes first.
    std::size_t pieceHere(bool& endsLine) const {
        const char* from = data_ + pos_;
        const std::size_t span = std::min(end_ - pos_, kLinePiece);
        const void* lf = std::memchr(from, '\n', span);
        endsLine = lf != nullptr;
        if (lf)
            return static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1;
        // A whole file's last piece needs no gathering: nothing follows it.
        if (span < kLinePiece)
            return whole_ ? span : 0;
        // A UTF-8 piece never ends inside a character: its first bytes begin the next.
        return cutsBetweenCharacters_ ? span - Utf8IncompleteTail(std::string_view(from, span))
                                      : span;
    }

    bool fill() {
        pos_ = 0;
        end_ = 0;
        if (whole_)
            return fillWhole();
        if (decodingFailed_)
            return false;
        end_ = in_.read(block_, sizeof block_);
        noteFailure();
        data_ = block_;
        if (encoding_ == TextFileEncoding::AsStored)
            return end_ > 0;
        // A block may hold only the start of a character: read on until something converts.
        converted_.clear();
        while (end_ > 0 && converted_.empty()) {
            if (!decoder_.feed(std::string_view(block_, end_), converted_)) {
                decodingFailed_ = true;
                converted_.clear();
                break;
            }
            if (converted_.empty()) {
                end_ = in_.read(block_, sizeof block_);
                noteFailure();
            }
        }
        if (end_ == 0 && !decoder_.finish())
            decodingFailed_ = true;
        data_ = converted_.data();
        end_ = converted_.size();
        return end_ > 0;
    }

    // The whole file is one block, given once.
    bool fillWhole() {
        if (wholeGiven_) {
            readFailed_ = whole_->failed;
            error_ = whole_->error;
            return false;
        }
        wholeGiven_ = true;
        data_ = whole_->bytes.get();
        end_ = whole_->size;
        return end_ > 0 || fillWhole();
    }

    // errno of the read that failed, kept for the report once the text is used up.
    void noteFailure() {
        if (in_.failed() && !readFailed_) {
            readFailed_ = true;
            error_ = errno;
        }
    }

    TextReader in_;
    TextFileEncoding encoding_;
    Utf8TextDecoder decoder_;
    bool cutsBetweenCharacters_;
    std::string gathered_; // a piece that runs on past the end of a block
    std::string held_;     // the start of a character the last gathered piece left out
    bool decodingFailed_ = false;
    bool readFailed_ = false;
    int error_ = 0;
    const WholeTextFile* whole_;
    bool wholeGiven_ = false;
    char block_[65536];
    std::string converted_;
    const char* data_ = block_;
    std::size_t pos_ = 0, end_ = 0;
};

// The topics go into the notebook's work area: one work file each, as the editor opens it.
class WorkAreaImport final : public ImportTarget {
public:
    explicit WorkAreaImport(Notebook& book) : book_(book) {}

    Taken Begin(const std::string& name) override {
        workPath_ = NextWorkFileName(book_);
        if (book_.topics.AddTopic(name, workPath_)) {
            name_ = name;
            return Taken::Added;
        }
        return book_.topics.Failed() ? Taken::NoMemory : Taken::Exists;
    }
    bool Open() override { return created_ = out_.createExclusive(workPath_); }
    void Write(std::string_view piece) override { out_.write(piece.data(), piece.size()); }
    bool WriteFailed() const override { return out_.failed(); }
    // Buffered bytes reach the file only here, so the close is the write that can fail.
    bool Close() override { return out_.close(); }
    const std::string& Where() const override { return workPath_; }
    void Drop() override {
        book_.topics.RemoveTopic(name_);
        if (out_.isOpen())
            out_.close();
        if (created_)
            ::unlink(workPath_.c_str());
        created_ = false;
    }
    TextEncoding Encoding() const override { return book_.encoding; }
    void Added() override {
        if (book_.onTopicAdded)
            book_.onTopicAdded(name_);
        book_.changed = true;
    }

private:
    Notebook& book_;
    std::string name_, workPath_;
    TextWriter out_;
    bool created_ = false;
};

class Importer {
public:
    Importer(ImportTarget& into, QWidget* owner, const std::string& inputPath,
             const std::string& idLine, TextFileEncoding encoding)
        : into_(into), owner_(owner), inputPath_(inputPath), idLine_(idLine), encoding_(encoding),
          notebook_(into.Encoding()),
          in_(encoding, notebook_, into.WholeText(inputPath, encoding)) {}

    bool run();

private:
    enum class Outcome { Added, Skipped, Stop };

    bool next() { return in_.next(line_); }
    bool atIdLine() const { return BeginsWith(line_, idLine_); }
    // At the end of the input: false with message 26 when the end was a read error.
    bool endedCleanly();
    bool findFirstIdLine();
    Outcome importTopic();
    Outcome skipTopic(const std::string& question);
    Outcome copyText(const std::string& name);
    Outcome dropTopic();

    ImportTarget& into_;
    QWidget* owner_;
    const std::string& inputPath_;
    const std::string& idLine_;
    TextFileEncoding encoding_;
    TextEncoding notebook_; // what the notebook's names and texts are in
    PieceReader in_;
    std::string_view line_; // the current piece, valid until the next
    // On from the first identifying line's search to the end of the run.
    std::optional<BusyScope> busy_;
};

bool Importer::endedCleanly() {
    if (!in_.failed())
        return true;
    const int error = in_.error();
    busy_->pause();
    if (const auto problem = in_.decodingProblem(inputPath_)) {
        ShowError("%s", *problem);
        return false;
    }
    ShowSystemError(error, LoadMessage(msg::OpenError), kTextFileKind, ShownPath(inputPath_));
    return false;
}

bool Importer::run() {
    if (encoding_ == TextFileEncoding::Utf8 && !CheckUtf8TextFile(inputPath_, notebook_))
        return false;
    if (!in_.open(inputPath_)) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kTextFileKind, ShownPath(inputPath_));
        return false;
    }
    if (!next()) {
        if (in_.failed())
            ShowSystemError(in_.error(), LoadMessage(msg::OpenError), kTextFileKind,
                            ShownPath(inputPath_));
        else
            ShowError(LoadMessage(kNoTopicsMessage), ShownPath(inputPath_));
        return false;
    }
    busy_.emplace();
    if (!findFirstIdLine())
        return false;
    for (;;) {
        if (!next())
            return endedCleanly();
        if (importTopic() == Outcome::Stop)
            return false;
    }
}

// Everything before the first identifying line is ignored, but must look like text. The first
// line of the file is not checked.
bool Importer::findFirstIdLine() {
    while (!atIdLine()) {
        if (!next()) {
            if (!endedCleanly())
                return false;
            busy_->pause();
            ShowError(LoadMessage(kNoTopicsMessage), ShownPath(inputPath_));
            return false;
        }
        // A UTF-8 file has been found to be text, accented letters and all.
        if (encoding_ == TextFileEncoding::AsStored && HasNonTextByte(line_, notebook_)) {
            busy_->pause();
            ShowError(LoadMessage(kNotTextMessage), ShownPath(inputPath_));
            return false;
        }
    }
    return true;
}

// The current line is a name line. On return the current line is the identifying line that
// ends the topic, or the input is used up.
Importer::Outcome Importer::importTopic() {
    const std::string name = NameOf(line_);
    if (name.empty())
        return skipTopic(kUnnamedTopicQuestion);
    switch (into_.Begin(name)) {
    case ImportTarget::Taken::Added:
        return copyText(name);
    case ImportTarget::Taken::NoMemory: // message 5 shown
        return Outcome::Stop;
    case ImportTarget::Taken::Exists:
        break;
    }
    return skipTopic(FormatCut(256, LoadMessage(kDuplicateTopicMessage), ShownName(name, notebook_)));
}

// Asks whether to go on without this topic; Yes skips its text.
Importer::Outcome Importer::skipTopic(const std::string& question) {
    busy_->pause();
    if (AskYesNoCancel(owner_, kQuestionTitle, question.c_str()) != Answer::Yes)
        return Outcome::Stop;
    busy_->resume();
    while (next() && !atIdLine()) {
    }
    return Outcome::Skipped;
}

Importer::Outcome Importer::copyText(const std::string& name) {
    if (!into_.Open()) {
        const int error = errno;
        busy_->pause();
        ShowSystemError(error, LoadMessage(msg::CannotCreateTemp));
        return dropTopic();
    }
    std::size_t size = 0;
    bool more = true;
    for (;;) {
        // Most pieces are taken many at a time, as they lie in the block read.
        if (const std::string_view run = in_.textRun(idLine_, size, kImportedTopicLimit);
            !run.empty()) {
            into_.Write(run);
        } else {
            if (!(more = next()) || atIdLine())
                break;
            into_.Write(line_);
            size += line_.size() + (line_.back() == '\n' ? 1 : 0);
        }
        // Counted as the work file holds it, a line end as CR LF, so that every imported
        // topic stays small enough to open in the editor.
        if (size >= kImportedTopicLimit) {
            busy_->pause();
            ShowError(LoadMessage(kTopicTooLargeMessage), MessageText(name, notebook_));
            return dropTopic();
        }
        if (into_.WriteFailed())
            break;
    }
    if (!more && !endedCleanly())
        return dropTopic();
    if (size == 0)
        into_.Write(" ");
    if (!into_.Close()) {
        const int error = errno;
        busy_->pause();
        ShowSystemError(error, LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary),
                        ShownPath(into_.Where()));
        return dropTopic();
    }
    into_.Added();
    return Outcome::Added;
}

// Undoes a topic whose text could not be taken in whole.
Importer::Outcome Importer::dropTopic() {
    into_.Drop();
    return Outcome::Stop;
}

} // namespace

bool ImportTopics(Notebook& book, const std::string& inputPath, const std::string& idLine,
                  TextFileEncoding encoding) {
    WorkAreaImport into(book);
    return Importer(into, book.owner, inputPath, idLine, encoding).run();
}

bool ImportTopics(ImportTarget& into, QWidget* owner, const std::string& inputPath,
                  const std::string& idLine, TextFileEncoding encoding) {
    return Importer(into, owner, inputPath, idLine, encoding).run();
}

const WholeTextFile* ImportedTopics::WholeText(const std::string& path, TextFileEncoding encoding) {
    if (encoding != TextFileEncoding::AsStored)
        return nullptr;
    whole_ = std::make_unique<WholeTextFile>();
    try {
        // Too long, or no room for it whole: read as the import goes.
        if (!ReadWhole(path, *whole_, wholeFileLimit_))
            whole_.reset();
    } catch (const std::bad_alloc&) {
        whole_.reset();
    }
    return whole_.get();
}

ImportTarget::Taken ImportedTopics::Begin(const std::string& name) {
    if (from_.Find(name) || !names_.insert(name).second)
        return Taken::Exists;
    topics_.push_back({name, {}, {}, false});
    return Taken::Added;
}

void ImportedTopics::Write(std::string_view piece) {
    Topic& topic = topics_.back();
    if (!topic.copied) {
        // While the pieces follow each other in the file's bytes, the text is where they lie.
        const std::string_view file = whole_ ? whole_->text() : std::string_view();
        const bool inFile = !file.empty() && piece.data() >= file.data() &&
                            piece.data() + piece.size() <= file.data() + file.size();
        if (inFile && topic.inFile.empty()) {
            topic.inFile = piece;
            return;
        }
        if (inFile && topic.inFile.data() + topic.inFile.size() == piece.data()) {
            topic.inFile =
                std::string_view(topic.inFile.data(), topic.inFile.size() + piece.size());
            return;
        }
        topic.text.assign(topic.inFile);
        topic.copied = true;
    }
    topic.text += piece;
}

void ImportedTopics::Drop() {
    names_.erase(topics_.back().name);
    topics_.pop_back();
}

void ImportedTopics::AddTo(NotebookRewrite& rewrite) {
    // Stored as saving the topic's work file would store it.
    for (Topic& topic : topics_) {
        // The whole file's bytes hold no CR and no Ctrl-Z any more (StoresUnchanged's other
        // conditions).
        if (!topic.copied && !topic.inFile.empty() && topic.inFile.back() == '\n' &&
            topic.inFile.size() <= kMaxTopicTextLength) {
            rewrite.AddKept(std::move(topic.name), TopicFlags{}, topic.inFile);
            continue;
        }
        if (!topic.copied)
            topic.text.assign(topic.inFile);
        std::string text = StoresUnchanged(topic.text) ? std::move(topic.text)
                                                       : StoredTextOf(topic.text, from_.Encoding());
        rewrite.Add(std::move(topic.name), TopicFlags{}, std::move(text));
    }
    topics_.clear();
}

} // namespace lfb
