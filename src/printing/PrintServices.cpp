#include "printing/PrintServices.h"

#include "printing/PrintStatus.h"
#include "printing/Printout.h"
#include "printing/TopicSource.h"
#include "messages/Messages.h"

#include <memory>
#include <new>
#include <optional>

namespace lfb {
namespace {

constexpr int kLinesUnderTopicName = 2;
constexpr int kLinesAfterTopic = 3;

// Text up to its first NUL, as a C string would end.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

bool PrintTextBuffer(QWidget* owner, const std::string& title, std::string_view text,
                     const std::string& outputFolder, TextEncoding encoding) {
    if (TPrintout::JobRunning())
        return false; // one job at a time
    TPrintout job(owner, title, 1);
    job.SetTextEncoding(encoding);
    job.SetOutputFolder(outputFolder);
    job.SetHeader("");
    job.SetFooter("");
    if (!job.Start())
        return false;
    // Empty pieces between consecutive line feeds vanish, so only a line holding a carriage
    // return (CR-LF text) comes out as a blank line.
    text = UpToNul(text);
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view piece = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (piece.empty())
            continue;
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        if (!(piece.empty() ? job.SkipLines(1) : job.PrintLine(piece)))
            return false;
    }
    return job.End();
}

bool PrintTopic(TPrintout& job, const TopicSource& topics, const std::string& topicName) {
    std::optional<std::string> read;
    try {
        read = topics.TextOf(topicName, kTopicPrintBufferSize - 1);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    if (!read)
        return false; // stops the list (a read error of the notebook file was reported)
    job.SetFooter(ShortenedName(topicName));
    job.SetBoldNext();
    if (!job.PrintLine(topicName) || !job.SkipLines(kLinesUnderTopicName))
        return false;
    job.AddContentsEntry(topicName);

    std::string_view text = UpToNul(*read);
    // Lines separated by line feeds; a final line feed ends the last line and adds nothing.
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!(line.empty() ? job.SkipLines(1) : job.PrintLine(line)))
            return false;
    }
    job.SkipLines(kLinesAfterTopic);
    return true;
}

bool PrintTopicList(QWidget* owner, const std::string& title, const std::string& header,
                    const TopicSource& topics, const std::vector<std::string>& topicNames,
                    bool withContents, const std::string& outputFolder,
                    TextEncoding encoding) {
    if (TPrintout::JobRunning())
        return false; // one job at a time
    TPrintout job(owner, title, static_cast<int>(topicNames.size()));
    job.SetTextEncoding(encoding);
    job.SetOutputFolder(outputFolder);
    job.SetHeader(header);
    job.SetFooter("");
    if (!job.Start())
        return false;
    bool complete = true;
    for (const std::string& name : topicNames) {
        if (!job.EnsureRoom(kTopicStartLines) || !PrintTopic(job, topics, name)) {
            complete = false;
            break;
        }
    }
    if (withContents)
        job.PrintContents();
    return job.End() && complete;
}

} // namespace lfb
