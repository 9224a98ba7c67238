#pragma once
// Finding a text in every topic of a notebook. Without Case Sensitive only the letters a-z
// and A-Z count as equal, as topic names compare; every other byte must match as it is. Each
// line that holds the text is found once, at its first match.
#include "links/TopicTexts.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

// A line of one text that holds the pattern.
struct LineMatch {
    std::size_t line;      // counted from 0
    std::size_t column;    // of the first match, in bytes from the start of the line
    std::string_view text; // the line, without its line end (LF or CR LF)
};

class TextFinder {
public:
    TextFinder(std::string pattern, bool caseSensitive);

    const std::string& Pattern() const { return pattern_; }
    bool CaseSensitive() const { return caseSensitive_; }

    // Every line of `text` (lines end at LF or CR LF) that holds the pattern, in order. An empty
    // pattern, or one holding a line end, is found nowhere.
    std::vector<LineMatch> MatchingLines(std::string_view text) const;
    // The first match at or after `from`, or npos.
    std::size_t FindFrom(std::string_view text, std::size_t from) const;

private:
    std::string pattern_; // in capitals without Case Sensitive
    bool caseSensitive_;
};

// One line of one topic holding the pattern.
struct TopicMatch {
    std::string topic;
    std::size_t line;   // counted from 0
    std::size_t column; // of the match in its line
    std::string lineText;
};

// A search over the topics of a notebook that runs a few topics at a time, so that a window
// can show what it found while it goes on. The names are taken when it starts; each topic's
// text is read when its turn comes, as it is then, and a topic removed meanwhile is skipped.
class TopicSearch {
public:
    TopicSearch(TopicTextSource& texts, std::string pattern, bool caseSensitive);

    // Searches up to `topics` more topics, adding their matching lines to `found`. False once
    // every topic has been searched.
    bool Step(std::size_t topics, std::vector<TopicMatch>& found);
    bool Done() const { return next_ >= names_.size(); }
    std::size_t Searched() const { return next_; }
    std::size_t Total() const { return names_.size(); }
    const TextFinder& Finder() const { return finder_; }

private:
    TopicTextSource& texts_;
    TextFinder finder_;
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    std::string text_;
};

} // namespace lfb
