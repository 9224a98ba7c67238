#pragma once
// A notebook file held whole in memory: its topics with their settings and stored texts, in
// file order. Reading and writing need no work area, so a merge driver or a diff filter can
// work on three notebooks at once without touching any folder but the output's.
#include "store/JString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lfb {

struct TopicImage {
    std::string name;
    TopicFlags flags;
    std::string text; // as stored: CR LF line ends
    friend bool operator==(const TopicImage&, const TopicImage&) = default;
};

struct NotebookImage {
    std::uint16_t version = 0; // as read; writing always gives the current version
    std::vector<TopicImage> topics;
};

// The notebook in `bytes`; nothing when they are no notebook of a known version or are
// damaged (a name too long or with a NUL, a text cut off or too long, two equal names).
std::optional<NotebookImage> ParseNotebook(std::string_view bytes);
// The file at `path` (a regular file only), parsed. `errorNumber` is set when it could not be
// read, 0 when it was read but is no notebook.
std::optional<NotebookImage> ReadNotebookImage(const std::string& path, int& errorNumber);

// The bytes of a current-version notebook holding `topics` in name order.
std::string NotebookBytes(const NotebookImage& book);
// Writes the notebook over `path` through a temporary file beside it, so that the path holds
// either its old or the complete new content; no backup is kept. False (errno set) on failure.
bool WriteNotebookImage(const NotebookImage& book, const std::string& path);

} // namespace lfb
