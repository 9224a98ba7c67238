#include "store/StringDict.h"

#include "messages/Messages.h"

#include <algorithm>
#include <new>
#include <utility>

namespace lfb {

namespace {

void ReportNoMemory(bool& flag) {
    ShowError(LoadMessage(msg::NoMemory));
    flag = true;
}

} // namespace

void TStringDict::outOfMemory() const {
    ReportNoMemory(lastFailed_);
}

const TFileSpec* TStringDict::find(const std::string& name) const {
    auto it = map_.find(JString(name));
    return it == map_.end() ? nullptr : &it->second;
}

TFileSpec* TStringDict::find(const std::string& name) {
    return const_cast<TFileSpec*>(std::as_const(*this).find(name));
}

bool TStringDict::AddTopic(const std::string& name, const std::string& workPath) {
    ++generation_;
    lastFailed_ = false;
    try {
        TFileSpec spec;
        spec.workPath = workPath;
        return map_.try_emplace(JString(name), std::move(spec)).second;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return false;
    }
}

std::optional<std::string> TStringDict::WorkPathOf(const std::string& name) const {
    lastFailed_ = false;
    const TFileSpec* spec = find(name);
    if (!spec)
        return std::nullopt;
    try {
        return spec->workPath;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return std::nullopt;
    }
}

std::vector<std::string> TStringDict::SortedNames() const {
    lastFailed_ = false;
    try {
        std::vector<std::string> names;
        names.reserve(map_.size());
        for (const auto& [key, spec] : map_)
            names.push_back(key.text());
        std::sort(names.begin(), names.end(), NameLess);
        return names;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return {};
    }
}

void TStringDict::RemoveTopic(const std::string& name) {
    ++generation_;
    lastFailed_ = false;
    map_.erase(JString(name));
}

bool TStringDict::RenameTopic(const std::string& oldName, const std::string& newName) {
    ++generation_;
    lastFailed_ = false;
    const TFileSpec* old = find(oldName);
    if (!old || find(newName))
        return false;
    try {
        TFileSpec spec = *old;
        map_.try_emplace(JString(newName), std::move(spec));
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return false;
    }
    map_.erase(JString(oldName));
    return true;
}

void TStringDict::SetWorkPath(const std::string& name, const std::string& workPath) {
    ++generation_;
    lastFailed_ = false;
    try {
        if (TFileSpec* spec = find(name))
            spec->workPath = workPath;
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}

void TStringDict::SetTopicFlags(const std::string& name, TopicFlags flags) {
    ++generation_;
    lastFailed_ = false;
    if (TFileSpec* spec = find(name))
        spec->flags = flags;
}

std::optional<TopicFlags> TStringDict::GetTopicFlags(const std::string& name) const {
    lastFailed_ = false;
    const TFileSpec* spec = find(name);
    return spec ? std::optional(spec->flags) : std::nullopt;
}

void TStringDict::SetHelpNumber(const std::string& name, int number) {
    lastFailed_ = false;
    if (TFileSpec* spec = find(name))
        spec->helpNumber = static_cast<std::uint16_t>(number);
}

int TStringDict::HelpNumberOf(const std::string& name) const {
    lastFailed_ = false;
    const TFileSpec* spec = find(name);
    return spec ? spec->helpNumber : -1;
}

std::optional<std::string> TStringDict::StoredName(const std::string& name) const {
    lastFailed_ = false;
    auto it = map_.find(JString(name));
    if (it == map_.end())
        return std::nullopt;
    return it->first.text();
}

} // namespace lfb
