#pragma once
// The lookup files of a help file: |CONTEXT (context hash to topic), |TTLBTREE (topic
// titles), |KWBTREE with |KWDATA (keyword index), |KWMAP (where each keyword leaf starts) and
// |CTXOMAP (context numbers).
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"

#include <vector>

namespace lfb::help {

void readContexts(Bytes contextTree, HelpFile& out);
void readTitles(Bytes titleTree, HelpFile& out);
void readKeywords(Bytes keywordTree, Bytes keywordData, HelpFile& out);
void readContextNumbers(Bytes map, HelpFile& out);

// One record of |KWMAP: the leaf page of the keyword tree whose first keyword has the
// (0-based) number `firstKeyword` in index order.
struct KeywordMapEntry {
    std::int32_t firstKeyword = 0;
    std::uint16_t page = 0;
};
// A 16-bit count, then that many records.
std::vector<KeywordMapEntry> readKeywordMap(Bytes map);

} // namespace lfb::help
