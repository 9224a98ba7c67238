#include "store/NotebookConversion.h"

#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "store/NotebookFile.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace lfb {

namespace {

constexpr const char* kNotInWindows1252Message =
    "Topic '%s' holds the character %s, which Windows-1252 does not have.";
constexpr const char* kNotUtf8Message = "Topic '%s' holds bytes that are not UTF-8.";
constexpr const char* kNameTooLongMessage =
    "The name of topic '%s' would be longer than %zu bytes in UTF-8.";
constexpr const char* kTextTooLongMessage =
    "Topic '%s' would be longer than %zu bytes in UTF-8.";
constexpr const char* kNotConvertedMessage = "%s\nThe notebook was not converted.";
// Beside the work file it replaces; never a name the work area hands out.
constexpr const char* kConvertedSuffix = ".converted";

TopicConversion Failure(TopicConversion::Status status, char32_t character = 0) {
    TopicConversion failure;
    failure.status = status;
    failure.character = character;
    return failure;
}

TopicConversion Failure(const TextConversion& conversion) {
    return Failure(conversion.status == TextConversion::Status::NotUtf8
                       ? TopicConversion::Status::NotUtf8
                       : TopicConversion::Status::NotInWindows1252,
                   conversion.character);
}

struct ConvertedTopic {
    std::string oldName;
    std::string newName;
    std::string workPath;
    TopicFlags flags;
    bool converted = false;    // false when the work file was not there
    bool inStoredFile = false; // the notebook file read has a record of the old name
};

void RemoveConvertedFiles(const std::vector<ConvertedTopic>& topics) {
    for (const ConvertedTopic& t : topics)
        if (t.converted)
            ::unlink((t.workPath + kConvertedSuffix).c_str());
}

} // namespace

TopicConversion ConvertTopic(std::string_view name, std::string_view text, TextEncoding from,
                             TextEncoding to) {
    TextConversion convertedName = ConvertText(name, from, to);
    if (!convertedName.ok())
        return Failure(convertedName);
    TextConversion convertedText = ConvertText(text, from, to);
    if (!convertedText.ok())
        return Failure(convertedText);
    if (convertedName.text.size() > kMaxTopicNameLength)
        return Failure(TopicConversion::Status::NameTooLong);
    // As the notebook stores it: without the CRs of the work file's line ends.
    std::size_t storedSize = 0;
    for (const char c : convertedText.text)
        storedSize += c != '\r';
    if (storedSize > kMaxTopicTextLength)
        return Failure(TopicConversion::Status::TextTooLong);
    TopicConversion result;
    result.name = std::move(convertedName.text);
    result.text = std::move(convertedText.text);
    return result;
}

std::string ConversionFailureMessage(std::string_view name, TextEncoding from,
                                     const TopicConversion& failure) {
    const std::string shown = ShownName(name, from);
    switch (failure.status) {
    case TopicConversion::Status::NotInWindows1252:
        return FormatCut(256, kNotInWindows1252Message, shown,
                         CodePointName(failure.character));
    case TopicConversion::Status::NotUtf8:
        return FormatCut(256, kNotUtf8Message, shown);
    case TopicConversion::Status::NameTooLong:
        return FormatCut(256, kNameTooLongMessage, shown, kMaxTopicNameLength);
    case TopicConversion::Status::TextTooLong:
        return FormatCut(256, kTextTooLongMessage, shown, kMaxTopicTextLength);
    case TopicConversion::Status::Ok:
        break;
    }
    return {};
}

bool ConvertNotebook(Notebook& book, TextEncoding to) {
    const TextEncoding from = book.encoding;
    if (from == to)
        return true;
    const std::vector<std::string> names = book.topics.SortedNames();
    if (book.topics.Failed())
        return false;
    // First every converted text goes to a file beside its work file; only when all are there
    // do they replace the work files, so a refusal or a failed write changes nothing.
    std::vector<ConvertedTopic> topics;
    topics.reserve(names.size());
    for (const std::string& name : names) {
        // A topic whose text is still only in the notebook file gets its work file here.
        std::string workPath = book.topics.WorkPathOf(name).value_or(std::string());
        if (book.topics.Failed()) {
            RemoveConvertedFiles(topics);
            return false; // reported
        }
        ConvertedTopic topic{name, {}, std::move(workPath),
                             book.topics.GetTopicFlags(name).value_or(TopicFlags{})};
        const TStringDict::Entry* entry = book.topics.Find(name);
        topic.inStoredFile = entry && entry->spec.inStoredFile;
        std::string text;
        topic.converted = !topic.workPath.empty() && ReadTextFile(topic.workPath, text);
        // A work file that is not there has nothing to convert; saving reports it.
        if (!topic.converted && !topic.workPath.empty() && errno != ENOENT) {
            const int error = errno;
            RemoveConvertedFiles(topics);
            BusyPause pause;
            ShowSystemError(error, LoadMessage(msg::UnableToRead), ShownPath(topic.workPath));
            return false;
        }
        TopicConversion converted = ConvertTopic(name, text, from, to);
        if (!converted.ok()) {
            RemoveConvertedFiles(topics);
            BusyPause pause;
            ShowError(kNotConvertedMessage, ConversionFailureMessage(name, from, converted));
            return false;
        }
        topic.newName = std::move(converted.name);
        if (topic.converted &&
            !WriteTextFile(topic.workPath + kConvertedSuffix, converted.text)) {
            const int error = errno;
            RemoveConvertedFiles(topics);
            ::unlink((topic.workPath + kConvertedSuffix).c_str());
            BusyPause pause;
            ShowSystemError(error, LoadMessage(msg::WriteError), LoadMessage(msg::KindTemporary),
                            ShownPath(topic.workPath));
            return false;
        }
        topics.push_back(std::move(topic));
    }
    for (const ConvertedTopic& t : topics)
        if (t.converted)
            std::rename((t.workPath + kConvertedSuffix).c_str(), t.workPath.c_str());
    // All removed first and added again: a converted name may equal another's old spelling.
    // What the notebook file read still holds is noted as before: a record under a name that
    // changed is one the notebook no longer has.
    const std::vector<std::string> gone = book.topics.GoneFromStoredFile();
    book.topics.Clear();
    for (const std::string& name : gone)
        book.topics.NoteGoneFromStoredFile(name);
    for (const ConvertedTopic& t : topics) {
        if (!book.topics.AddTopic(t.newName, t.workPath))
            return false; // only out of memory (message 5 shown): converted names are unique
        book.topics.SetTopicFlags(t.newName, t.flags);
        if (t.inStoredFile && t.newName == t.oldName)
            book.topics.NoteInStoredFile(t.newName);
        else if (t.inStoredFile)
            book.topics.NoteGoneFromStoredFile(t.oldName);
    }
    book.encoding = to;
    book.changed = true;
    return true;
}

} // namespace lfb
