#pragma once
// A notebook as plain text for reading and for line diffs (git's textconv): one block per
// topic in notebook order (by name), its name, its settings, then its text with LF line ends.
#include "gitmerge/NotebookImage.h"

#include <string>

namespace lfb {

std::string NotebookAsText(const NotebookImage& book);

} // namespace lfb
