/*
 * Hands each record's text to a scan while the notebook is being read, and falls back to a second
 * pass over the opened notebook when the first did not reach every topic in order.
 */
#include "links/StoredTextScan.h"

namespace lfb {

void StoredTextPass::Begin(TextEncoding) {
    taken_ = 0;
    inOrder_ = true;
}

void StoredTextPass::Take(const StoredNotebook::Topic& topic, std::string_view text) {
    if (!inOrder_)
        return;
    if (scan_.Take(taken_, topic.name, ScannedText(text)))
        ++taken_;
    else
        inOrder_ = false;
}

void StoredTextPass::Finish(const StoredNotebook& book) {
    // With 5 topics and only 3 taken the scan starts over, even if nothing came out of order.
    if (inOrder_ && taken_ == book.Topics().size())
        return;
    scan_.Restart(book);
    ScanStoredTexts(book, scan_);
}

void ScanStoredTexts(const StoredNotebook& book, TextScan& scan) {
    StoredTextReader texts(book);
    std::string_view record;
    const std::vector<StoredNotebook::Topic>& topics = book.Topics();
    for (std::size_t i = 0; i < topics.size(); ++i)
        if (texts.Read(topics[i], record))
            scan.Take(i, topics[i].name, ScannedText(record));
}

} // namespace lfb
