#pragma once
// Help text is 8-bit ANSI (Windows-1252); widgets take QString.
#include <QString>

#include <string_view>

namespace lfb::helpview {

QString fromAnsi(std::string_view text);
std::string toAnsi(const QString& text);

} // namespace lfb::helpview
