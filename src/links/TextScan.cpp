/*
 * Trims a record to what the scans read, without copying: the result views the record's own bytes,
 * or a literal when the record is empty.
 */
#include "links/TextScan.h"

#include "fileio/TextFile.h"

#include <cstring>

namespace lfb {

std::string_view ScannedText(std::string_view record) {
    if (record.empty())
        return " ";
    if (const void* z = std::memchr(record.data(), kCtrlZ, record.size()))
        record = record.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - record.data()));
    return record;
}

} // namespace lfb
