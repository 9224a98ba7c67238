#pragma once
// The topics of one notebook: name -> record. The text of a topic is never held here; it lives
// in the topic's work file. Names are unique without regard to the case of a-z.
#include "store/JString.h"

#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lfb {

// A name with a CR or LF in it would break every line-based form a topic name takes (merged
// text, lfb's output, the help project); the commands that take a name refuse it.
inline bool HasLineEnd(std::string_view name) {
    return name.find_first_of("\r\n") != std::string_view::npos;
}

class TStringDict {
public:
    TStringDict() = default;
    TStringDict(const TStringDict&) = delete;
    TStringDict& operator=(const TStringDict&) = delete;

    // False, leaving the dictionary as it was, when an equal name exists (Failed() clear)
    // or memory runs out (message 5 shown, Failed() set).
    bool AddTopic(const std::string& name, const std::string& workPath);
    // The topic's work file; nothing when there is no such topic (or, with message 5, no
    // memory for the copy).
    std::optional<std::string> WorkPathOf(const std::string& name) const;
    // The names in ascending order without regard to letter case, as first entered.
    std::vector<std::string> SortedNames() const;
    void RemoveTopic(const std::string& name);
    // Gives the topic `oldName` the name `newName`, keeping its work file and settings. False,
    // leaving the dictionary as it was, when there is no topic `oldName`, when a topic of a
    // name equal to `newName` exists (`oldName` itself included; Failed() clear) or memory
    // runs out (Failed() set).
    bool RenameTopic(const std::string& oldName, const std::string& newName);
    // Gives the topic another work file (the caller moves the text); nothing when absent.
    void SetWorkPath(const std::string& name, const std::string& workPath);
    void SetTopicFlags(const std::string& name, TopicFlags flags);
    // Nothing when there is no such topic.
    std::optional<TopicFlags> GetTopicFlags(const std::string& name) const;
    void SetHelpNumber(const std::string& name, int number);
    int HelpNumberOf(const std::string& name) const; // -1 when absent
    // The stored spelling of a name, when a topic of an equal name exists.
    std::optional<std::string> StoredName(const std::string& name) const;
    bool Contains(const std::string& name) const { return find(name) != nullptr; }
    std::size_t Count() const { return map_.size(); }
    bool Failed() const { return lastFailed_; }
    // Counts the calls that may have changed a name, a work file or the flags, so that a
    // watcher can tell cheaply whether anything changed since it last looked.
    std::uint64_t Generation() const { return generation_; }

private:
    TFileSpec* find(const std::string& name);
    const TFileSpec* find(const std::string& name) const;
    void outOfMemory() const;

    std::unordered_map<JString, TFileSpec, JStringHash> map_;
    // The outcome of the last operation, queries included: bookkeeping, not contents.
    mutable bool lastFailed_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace lfb
