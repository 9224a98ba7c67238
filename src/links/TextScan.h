#pragma once
// A look at the text of every topic, handed the texts one by one in name order: what the
// commands that read every text (check, links, grep) do with them, apart from where the
// texts come from (a notebook file while it is read, or the texts as they are now).
#include <cstddef>
#include <string>
#include <string_view>

namespace lfb {

class StoredNotebook;

class TextScan {
public:
    virtual ~TextScan() = default;
    // The topic `index` (counted from 0 in name order) named `name`, and its text as the scans
    // read it (ScannedText). False when the scan takes no more texts in this pass: what it
    // keeps while the notebook file is still being checked has grown too large. The texts
    // then come again from the first (Restart).
    virtual bool Take(std::size_t index, const std::string& name, std::string_view text) = 0;
    // The texts come again from the first, and what was taken so far no longer counts. `book`
    // now holds every topic, and the scan takes every text from here on.
    virtual void Restart(const StoredNotebook& book) = 0;
};

// What the scans read of a record's text: its bytes up to a Ctrl-Z (where a text file ends),
// an empty text as the one blank its work file holds. The record has LF where the work file
// has CR LF; a CR belongs to the line end for every scan, so both give the same links, places
// and lines.
std::string_view ScannedText(std::string_view record);

} // namespace lfb
