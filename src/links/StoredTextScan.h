#pragma once
// The texts of a notebook file handed to a scan while the file is read and checked
// (StoredNotebook::Open), so that a command that looks at every text reads the file once,
// each text seen where it lies in the reader's buffer.
#include "links/TextScan.h"
#include "store/StoredNotebook.h"

namespace lfb {

class StoredTextPass final : public StoredNotebook::RecordSink {
public:
    explicit StoredTextPass(TextScan& scan) : scan_(scan) {}

    // After `book` was opened with this pass: when the texts could not all be handed over in
    // name order while it was read (a file out of order, a scan that stopped taking), the scan
    // is restarted and given every text again from the file. A text that can no longer be
    // read is passed over.
    void Finish(const StoredNotebook& book);

private:
    void Begin(TextEncoding) override;
    void Take(const StoredNotebook::Topic& topic, std::string_view text) override;
    void OutOfOrder() override { inOrder_ = false; }

    TextScan& scan_;
    std::size_t taken_ = 0;
    bool inOrder_ = true; // every text so far was taken, in name order
};

// Gives `scan` every text of `book` in name order, read from its file.
void ScanStoredTexts(const StoredNotebook& book, TextScan& scan);

} // namespace lfb
