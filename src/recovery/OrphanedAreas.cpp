#include "recovery/OrphanedAreas.h"

#include "fileio/UserFolders.h"
#include "recovery/OwnerProcess.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <sys/stat.h>

namespace lfb {

namespace fs = std::filesystem;

namespace {

std::time_t ModifiedAt(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The counter after the highest numbered work file (N0000000, ...), so that new topics of the
// adopting window never take a recorded one's file.
std::uint32_t NextCounter(const WorkAreaRecord& record) {
    std::uint32_t next = 0;
    for (const RecordedTopic& t : record.topics) {
        unsigned long n = 0;
        if (t.workFile.size() == 8 && t.workFile[0] == 'N' &&
            std::sscanf(t.workFile.c_str() + 1, "%7lu", &n) == 1)
            next = std::max<std::uint32_t>(next, static_cast<std::uint32_t>(n + 1));
    }
    return next;
}

} // namespace

std::vector<OrphanedArea> FindOrphanedAreas() {
    std::vector<OrphanedArea> found;
    const std::optional<std::string> folder = StateFolder();
    if (!folder)
        return found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(*folder, ec)) {
        if (!entry.is_directory(ec) || entry.is_symlink(ec) ||
            !entry.path().filename().string().starts_with("NTWORK"))
            continue;
        std::optional<WorkAreaRecord> record = ReadWorkAreaRecord(entry.path().string());
        if (!record || OwnerAlive(record->owner))
            continue;
        OrphanedArea area;
        area.workDir = entry.path().string();
        const std::time_t recorded = ModifiedAt(entry.path() / kWorkAreaRecordName);
        area.lastChange = recorded;
        area.hasChanges = record->changed;
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path(), ec)) {
            const std::string name = file.path().filename().string();
            const std::time_t at = ModifiedAt(file.path());
            area.lastChange = std::max(area.lastChange, at);
            if (EndsWith(name, kUnsavedSuffix)) {
                ++area.unsavedTopics;
                area.hasChanges = true;
            } else if (name != kWorkAreaRecordName && at > recorded) {
                area.hasChanges = true;
            }
        }
        area.record = std::move(*record);
        found.push_back(std::move(area));
    }
    std::sort(found.begin(), found.end(), [](const OrphanedArea& a, const OrphanedArea& b) {
        return a.lastChange < b.lastChange;
    });
    return found;
}

void DiscardArea(const std::string& workDir) {
    std::error_code ec;
    fs::remove_all(workDir, ec);
}

bool AdoptArea(const OrphanedArea& area, Notebook& book) {
    book.workDir = area.workDir;
    book.fileCounter = NextCounter(area.record);
    book.encoding = area.record.encoding;
    // The unsaved texts become the work files only once everything else is read: a notebook
    // file that cannot be read leaves the area exactly as it was, for the next start.
    std::vector<std::pair<std::string, std::string>> unsavedTexts;
    for (const RecordedTopic& topic : area.record.topics) {
        const std::string work = area.workDir + "/" + topic.workFile;
        const std::string unsaved = UnsavedPathOf(work);
        if (fs::exists(unsaved))
            unsavedTexts.emplace_back(unsaved, work);
        else if (!fs::exists(work))
            continue; // a topic whose file is gone cannot come back
        if (!book.topics.AddTopic(topic.name, work))
            return false;
        book.topics.SetTopicFlags(topic.name,
                                  {.wordWrap = static_cast<std::uint16_t>(topic.wordWrap),
                                   .autoIndent = static_cast<std::uint16_t>(topic.autoIndent)});
    }
    // The rest is still in the notebook file, as it was when the area was last recorded.
    if (area.record.storedTopics && !area.record.notebook.empty() &&
        !LoadRemainingTopics(book, area.record.notebook, area.record.gone))
        return false;
    for (const auto& [unsaved, work] : unsavedTexts)
        fs::rename(unsaved, work);
    book.changed = true;
    return true;
}

} // namespace lfb
