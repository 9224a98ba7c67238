#pragma once
// The lookup files of a help file: |CONTEXT (context hash to topic), |TTLBTREE (topic
// titles), |KWBTREE with |KWDATA (keyword index) and |CTXOMAP (context numbers).
#include "helpfile/ByteReader.h"
#include "helpfile/HelpModel.h"

namespace lfb::help {

void readContexts(Bytes contextTree, HelpFile& out);
void readTitles(Bytes titleTree, HelpFile& out);
void readKeywords(Bytes keywordTree, Bytes keywordData, HelpFile& out);
void readContextNumbers(Bytes map, HelpFile& out);

} // namespace lfb::help
