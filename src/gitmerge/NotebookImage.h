#pragma once
// A notebook file held whole in memory: its topics with their settings and stored texts, in
// name order. Reading and writing need no work area, so a merge driver or a diff filter can
// work on three notebooks at once without touching any folder but the output's. Names and
// texts point into the file as read; only what a merge makes is held as new strings.
#include "platform/TextEncoding.h"
#include "store/JString.h"
#include "store/NotebookFile.h"
#include "store/StoredNotebook.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

struct TopicImage {
    std::string_view name;
    TopicFlags flags;
    std::string_view text; // as stored
    friend bool operator==(const TopicImage&, const TopicImage&) = default;
};

struct NotebookImage {
    std::uint16_t version = 0; // as read; written as 9046 when that, else as 9045
    std::vector<TopicImage> topics;
    // What the views point into: the file read whole, and the names and texts made for this
    // image. An image made from others (a merge) points into theirs too.
    std::shared_ptr<const StoredNotebook> file;
    std::deque<std::string> made;

    // Keeps `text` with the image; a view of it.
    std::string_view Keep(std::string text) { return made.emplace_back(std::move(text)); }
    TextEncoding Encoding() const { return NotebookEncodingOf(version); }
};

// The encoding two sides of a merge give: theirs when they agree, else UTF-8, which holds
// every character of both.
TextEncoding MergedEncoding(const NotebookImage& ours, const NotebookImage& theirs);

// Puts the names and texts of `book` in `to` (nothing to do when they are). A name or text
// that `to` cannot hold (only from UTF-8 to Windows-1252) stays as it is: a merge then sees a
// change rather than losing anything.
void ConvertImage(NotebookImage& book, TextEncoding to);

// The notebook file at `path` read whole through the store's reader, with the same checks and
// messages as opening it (an older version is read without asking). Nothing when it failed
// (reported).
std::optional<NotebookImage> ReadNotebookImage(const std::string& path);

// The bytes of a current-version notebook (9045, or 9046 for one in UTF-8) holding `topics` in
// name order.
std::string NotebookBytes(const NotebookImage& book);
// Writes the notebook over `path` through a temporary file beside it, so that the path holds
// either its old or the complete new content; no backup is kept. False (errno set) on failure.
bool WriteNotebookImage(const NotebookImage& book, const std::string& path);

} // namespace lfb
