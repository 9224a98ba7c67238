#pragma once
// Images compiled in with the Qt resource system, found by resource name ("APPLICON",
// "DirIcon") without regard to letter case or file type.
#include <QIcon>
#include <QString>

#include <string_view>

namespace lfb {

// The resource path of the image named `name` (its file name without extension), or an
// empty string when the program has none.
QString ResourceImagePath(std::string_view name);
// The icon of that name; a null icon when there is none.
QIcon ResourceIcon(std::string_view name);

} // namespace lfb
