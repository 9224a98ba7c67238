#pragma once
// Moving topics between a notebook and plain text files. A merged file holds, for each topic
// in name order, an identifying line, the topic's name and its text; an import reads any text
// file laid out that way and adds its topics to the notebook.
#include "store/Notebook.h"
#include "store/TextFileEncoding.h"

#include <cstddef>
#include <string>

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

// Adds the topics of the text file `inputPath` to `book`. Each topic starts at a line that
// begins with `idLine`; the next line is its name. Topics added before a failure stay. A
// UTF-8 file is checked whole first: one that is not UTF-8, or holds a character the notebook
// cannot store, is refused (naming the place) before any topic is added.
bool ImportTopics(Notebook& book, const std::string& inputPath, const std::string& idLine,
                  TextFileEncoding encoding = TextFileEncoding::AsStored);

} // namespace lfb
