#pragma once

namespace lfb {

// The text of string-table entry `number`, or nullptr when the table has no such entry.
const char* StringTableText(int number);

} // namespace lfb
