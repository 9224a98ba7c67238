#pragma once
// Finding a text in every topic of a notebook. Without Case Sensitive a letter matches it in
// either case, in the letters of the notebook's encoding (platform/CaseFolding.h: Ä and ä, Ω
// and ω; a match is always as long as the text sought); every other byte must match as it
// is. Each line that holds the text is found once, at its first match.
#include "links/TopicTexts.h"
#include "platform/TextEncoding.h"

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
    // `pattern` and the texts searched are bytes in `encoding`.
    TextFinder(std::string pattern, bool caseSensitive,
               TextEncoding encoding = TextEncoding::Windows1252);

    const std::string& Pattern() const { return pattern_; }
    bool CaseSensitive() const { return caseSensitive_; }

    // Every line of `text` (lines end at LF or CR LF) that holds the pattern, in order. An empty
    // pattern, or one holding a line end, is found nowhere.
    std::vector<LineMatch> MatchingLines(std::string_view text) const;
    // The first match at or after `from`, or npos.
    std::size_t FindFrom(std::string_view text, std::size_t from) const;

private:
    // Where the pattern starts at or after `from` in `text` as it is searched (folded when
    // letters beyond a-z fold).
    std::size_t findIn(std::string_view searched, std::size_t from) const;

    std::string pattern_; // without Case Sensitive: in capitals, or folded (foldAll_)
    bool caseSensitive_;
    // The pattern holds letters beyond a-z and Case Sensitive is off: each text is folded
    // before it is searched. Otherwise a-z are matched in either case as the bytes are read.
    bool foldAll_ = false;
    TextEncoding encoding_;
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
    TopicSearch(TopicTextSource& texts, std::string pattern, bool caseSensitive,
                TextEncoding encoding = TextEncoding::Windows1252);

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
