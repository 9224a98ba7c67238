#pragma once
// What the viewer tests share: the application object, the test files and clicks on the
// text of a topic.
#include <QString>

#include <cstdint>

#include <string>
#include <vector>

class QTextBrowser;

namespace lfb::helpview::test {

std::string halibutFile(const std::string& name);

// Writes `bytes` to `path`; false when it cannot.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Clicks the middle of the first occurrence of `text` in `view`; false when the text is not
// there.
bool clickText(QTextBrowser* view, const QString& text);

// All text of a view, paragraphs separated by '\n'.
QString viewText(const QTextBrowser* view);

} // namespace lfb::helpview::test
