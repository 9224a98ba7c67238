#pragma once
// The printouts the program makes: a text held in memory, one topic, and a list of topics
// under one title with an optional table of contents. Each reports its own failures.
#include "platform/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace lfb {

class TPrintout;
class TopicSource;

// The one work buffer a topic printout reads each topic into; longer topics are cut.
inline constexpr std::size_t kTopicPrintBufferSize = 40000;
// Lines that must be left on a page for a topic to begin there.
inline constexpr int kTopicStartLines = 6;

// Prints `text` line by line, page number alone at the bottom right; `title` names the job
// for the spooler. True when the whole text was printed. Printing to a file goes to
// `outputFolder` by default (empty: the current folder), as in PrintTopicList.
// `title` and `text` are in `encoding`.
bool PrintTextBuffer(QWidget* owner, const std::string& title, std::string_view text,
                     const std::string& outputFolder = {},
                     TextEncoding encoding = TextEncoding::Windows1252);

// Prints one topic of `topics` on `job`: its name in bold, then its text (cut to what the
// print buffer holds). False when the job must stop (also, silently, when the topic's work
// file cannot be opened).
bool PrintTopic(TPrintout& job, const TopicSource& topics, const std::string& topicName);

// Prints the named topics in order under `title`, with `header` at the top of each page,
// then, when asked, the table of contents. True when everything asked for was printed. Every
// text (title, header, names, topics) is in `encoding`, the notebook's.
bool PrintTopicList(QWidget* owner, const std::string& title, const std::string& header,
                    const TopicSource& topics, const std::vector<std::string>& topicNames,
                    bool withContents, const std::string& outputFolder = {},
                    TextEncoding encoding = TextEncoding::Windows1252);

} // namespace lfb
