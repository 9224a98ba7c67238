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

// The lines of a text file in pieces of at most kLinePiece characters, as TextReader::readLine
// gives them, but found with memchr over large blocks instead of byte by byte. A piece is a
// view into the block it lies in; only one that runs on past a block's end is gathered into a
// buffer of its own. A UTF-8 file is converted block by block, so pieces count the notebook's
// characters.
class PieceReader {
public:
    PieceReader(TextFileEncoding encoding, TextEncoding notebook)
        : encoding_(encoding), decoder_(notebook),
          cutsBetweenCharacters_(notebook == TextEncoding::Utf8) {}

    bool open(const std::string& path) { return in_.open(path); }
    bool failed() const { return in_.failed() || decodingFailed_; }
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
            const char* from = data_ + pos_;
            const std::size_t span = std::min(end_ - pos_, kLinePiece);
            const void* lf = std::memchr(from, '\n', span);
            if (lf || span == kLinePiece) {
                std::size_t take = lf ? static_cast<const char*>(lf) - from + 1 : span;
                // A UTF-8 piece never ends inside a character: its first bytes begin the next.
                if (!lf && cutsBetweenCharacters_)
                    take -= Utf8IncompleteTail(std::string_view(from, take));
                pos_ += take;
                piece = std::string_view(from, take);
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

private:
    bool fill() {
        pos_ = 0;
        end_ = 0;
        if (decodingFailed_)
            return false;
        end_ = in_.read(block_, sizeof block_);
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
            if (converted_.empty())
                end_ = in_.read(block_, sizeof block_);
        }
        if (end_ == 0 && !decoder_.finish())
            decodingFailed_ = true;
        data_ = converted_.data();
        end_ = converted_.size();
        return end_ > 0;
    }

    TextReader in_;
    TextFileEncoding encoding_;
    Utf8TextDecoder decoder_;
    bool cutsBetweenCharacters_;
    std::string gathered_; // a piece that runs on past the end of a block
    std::string held_;     // the start of a character the last gathered piece left out
    bool decodingFailed_ = false;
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
          notebook_(into.Encoding()), in_(encoding, notebook_) {}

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
    const int error = errno;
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
            ShowSystemError(errno, LoadMessage(msg::OpenError), kTextFileKind,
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
    bool more;
    while ((more = next()) && !atIdLine()) {
        into_.Write(line_);
        // Counted as the work file holds it, a line end as CR LF, so that every imported
        // topic stays small enough to open in the editor.
        size += line_.size() + (line_.back() == '\n' ? 1 : 0);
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

ImportTarget::Taken ImportedTopics::Begin(const std::string& name) {
    if (from_.Find(name) || !names_.insert(name).second)
        return Taken::Exists;
    topics_.push_back({name, {}});
    return Taken::Added;
}

void ImportedTopics::Drop() {
    names_.erase(topics_.back().name);
    topics_.pop_back();
}

void ImportedTopics::AddTo(NotebookRewrite& rewrite) {
    // Stored as saving the topic's work file would store it.
    for (Topic& topic : topics_) {
        std::string text = StoresUnchanged(topic.text) ? std::move(topic.text)
                                                       : StoredTextOf(topic.text, from_.Encoding());
        rewrite.Add(std::move(topic.name), TopicFlags{}, std::move(text));
    }
    topics_.clear();
}

} // namespace lfb
