/*
 * Keeps topics in a vector and finds them by name in two parts: records below `indexed_` through a
 * hash table, those from it on by binary search in an ascending run. add appends to the run while
 * names ascend; a name out of order or a removal first moves the run into the table. Alongside,
 * `made_` follows which records have a work file, and `gone_` which names the stored file still
 * holds though the dictionary dropped them. A text stays in the stored file until materialize
 * writes it to a work file. Public calls mostly reset `lastFailed_` first, so Failed() speaks of
 * the latest one, and changes raise `generation_`.
 */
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

// The low bits of the hash choose the slot, so the high half is what still tells names in
// neighbouring slots apart. Widening to 64 bits first keeps the shift defined where size_t has 32.
std::uint32_t Tag(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

TStringDict::TStringDict() = default;
TStringDict::~TStringDict() = default;

void TStringDict::outOfMemory() const {
    ReportNoMemory(lastFailed_);
}

// --- The table ---------------------------------------------------------------------------

std::size_t TStringDict::find(std::string_view name) const {
    // With nothing in the table the hash is not worth computing; findIndexed returns before it
    // would look at the 0.
    return find(name, indexed_ > 0 ? FoldedNameHash(name) : 0);
}

std::size_t TStringDict::find(std::string_view name, std::size_t hash) const {
    const std::size_t indexed = findIndexed(name, hash);
    return indexed != kNone ? indexed : findInRun(name);
}

std::size_t TStringDict::findIndexed(std::string_view name, std::size_t hash) const {
    if (indexed_ == 0)
        return kNone;
    const std::size_t mask = slots_.size() - 1;
    // The size is a power of two, so the mask wraps the index round. The loop ends because the
    // table is at most half full and an empty slot is bound to come. An equal tag only suggests a
    // match; the name comparison decides.
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.entry == 0)
            return kNone;
        if (slot.hash == Tag(hash) && EqualNames(entries_[slot.entry - 1].name, name))
            return slot.entry - 1;
    }
}

std::size_t TStringDict::findInRun(std::string_view name) const {
    const auto run = entries_.begin() + static_cast<std::ptrdiff_t>(indexed_);
    const auto at = std::lower_bound(run, entries_.end(), name, [](const Entry& e, std::string_view n) {
        return NameLess(e.name, n);
    });
    return at != entries_.end() && EqualNames(at->name, name)
               ? static_cast<std::size_t>(at - entries_.begin())
               : kNone;
}

// The record must be in the table: the loop has no stop at an empty slot. It compares indexes, not
// names, and starts from the hash kept in the record, which must therefore still be in its place.
std::size_t TStringDict::slotOf(std::size_t entry) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = entries_[entry].hash & mask;; s = (s + 1) & mask)
        if (slots_[s].entry == entry + 1)
            return s;
}

// Does not look for an equal name or for room; callers have done both by then.
void TStringDict::insertSlot(std::size_t entry) {
    const std::size_t hash = entries_[entry].hash;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s].entry != 0)
        s = (s + 1) & mask;
    slots_[s] = Slot{static_cast<std::uint32_t>(entry + 1), Tag(hash)};
}

void TStringDict::eraseSlot(std::size_t hole) {
    // Linear probing without tombstones: each later slot of the run moves back into the hole
    // unless its home lies between the hole and itself.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = (hole + 1) & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
        const std::size_t home = entries_[slots_[s].entry - 1].hash & mask;
        // Moving a slot to before its home would hide it from lookups. With the hole at 3 and a
        // slot at 4, home 3 moves back and home 4 stays. The second case is a run that wraps round
        // the end: hole 14 and slot 1 of 16, where homes 15, 0 and 1 stay and 14 moves.
        const bool stays = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
        if (!stays) {
            slots_[hole] = slots_[s];
            hole = s;
        }
    }
    slots_[hole] = Slot{};
}

// Doubles from 16 until at least half the slots stay empty: 8 records fit in 16 slots, 9 need 32.
// A larger table voids every position, as the mask changes, so the records already indexed are
// entered anew. The table never shrinks here.
void TStringDict::grow(std::size_t entries) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (size < 2 * entries)
        size *= 2;
    if (size == slots_.size())
        return;
    slots_.assign(size, Slot{});
    for (std::size_t i = 0; i < indexed_; ++i)
        insertSlot(i);
}

void TStringDict::indexRun() {
    if (indexed_ == entries_.size())
        return;
    // `indexed_` still has its old value during grow, so the run's records are not entered there
    // and then a second time by the loop below.
    grow(entries_.size());
    for (std::size_t i = indexed_; i < entries_.size(); ++i)
        insertSlot(i);
    indexed_ = entries_.size();
}

// Adding b, c leaves both on the run with `indexed_` at 0. Adding a then puts b and c into the
// table, appends a at index 2, enters it too and sets `indexed_` to 3. A following d starts a new
// run at index 3, whatever its order, because the run is empty.
bool TStringDict::add(const std::string& name, TFileSpec spec) {
    ++generation_;
    lastFailed_ = false;
    const std::size_t hash = FoldedNameHash(name);
    // A name after the last one goes on the ordered run, and only the table can hold one equal
    // to it; any other puts the run into the table first and itself with it.
    const bool inOrder = indexed_ == entries_.size() || NameLess(entries_.back().name, name);
    if ((inOrder ? findIndexed(name, hash) : find(name, hash)) != kNone)
        return false;
    const bool made = !spec.storedText;
    try {
        // Room in the table is made before the record is appended, so that entering it afterwards
        // needs no memory and cannot fail halfway.
        if (!inOrder) {
            indexRun();
            grow(entries_.size() + 1);
        }
        // The index is noted before the record exists, as this may run out of memory too; if the
        // append then fails, the inner handler takes the note back.
        if (made)
            noteMade(entries_.size());
        try {
            entries_.push_back(Entry{name, std::move(spec), hash});
        } catch (const std::bad_alloc&) {
            made_.erase(static_cast<std::uint32_t>(entries_.size()));
            throw;
        }
        if (!inOrder) {
            insertSlot(entries_.size() - 1);
            indexed_ = entries_.size();
        }
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return false;
    }
    return true;
}

void TStringDict::noteMade(std::size_t index) const {
    made_.insert(static_cast<std::uint32_t>(index));
}

void TStringDict::removeAt(std::size_t index) {
    // Moving the last record into the middle would break the run's order, and slotOf needs both
    // records in the table.
    indexRun(); // the last record moves into the freed place
    noteGone(entries_[index]);
    // The slot goes while the records are still in place, since eraseSlot reads their hashes to
    // find each home.
    eraseSlot(slotOf(index));
    made_.erase(static_cast<std::uint32_t>(index));
    const std::size_t last = entries_.size() - 1;
    // With five records and index 1 removed, record 4 moves to 1: its slot changes from 5 to 2, as
    // slots hold the index plus one, and a note of 4 in `made_` becomes 1. The slot is looked up
    // only now because eraseSlot may have shifted it, and before the move because the search uses
    // the record's hash.
    if (index != last) {
        // The last record takes the freed place.
        slots_[slotOf(last)].entry = static_cast<std::uint32_t>(index + 1);
        entries_[index] = std::move(entries_[last]);
        // Its own node moves with it: no allocation, and the set only shrank since it held it.
        if (auto node = made_.extract(static_cast<std::uint32_t>(last))) {
            node.value() = static_cast<std::uint32_t>(index);
            made_.insert(std::move(node));
        }
    }
    entries_.pop_back();
    indexed_ = entries_.size();
}

void TStringDict::noteGone(const Entry& entry) {
    if (entry.spec.inStoredFile)
        NoteGoneFromStoredFile(entry.name);
}

// --- Topics ------------------------------------------------------------------------------

bool TStringDict::AddTopic(const std::string& name, const std::string& workPath) {
    // add handles its own lack of memory; this catches the copy of the path made before it.
    try {
        TFileSpec spec;
        spec.workPath = workPath;
        return add(name, std::move(spec));
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return false;
    }
}

bool TStringDict::AddStoredTopic(const std::string& name, TopicFlags flags,
                                 std::uint64_t textOffset, std::uint16_t textLength) {
    TFileSpec spec;
    spec.flags = flags;
    spec.storedText = true;
    spec.inStoredFile = true;
    spec.textOffset = textOffset;
    spec.textLength = textLength;
    return add(name, std::move(spec));
}

const TStringDict::Entry* TStringDict::Find(std::string_view name) const {
    const std::size_t i = find(name);
    return i == kNone ? nullptr : &entries_[i];
}

// Does nothing for a topic that already has a work file. `entry` must be an element of `entries_`,
// since its index is worked out from its address. The topic changes only after the read and the
// new file have both succeeded, so after a failure its text still comes from the record.
bool TStringDict::materialize(Entry& entry) const {
    if (!entry.spec.storedText)
        return true;
    std::string_view record;
    if (!stored_ || !stored_->ReadRecord(entry.spec, record)) {
        lastFailed_ = true;
        return false;
    }
    std::optional<std::string> path = stored_->MakeWorkFile(record);
    if (!path) {
        lastFailed_ = true;
        return false;
    }
    // Noted before the fields change: if the set cannot grow, the topic still counts as stored.
    noteMade(static_cast<std::size_t>(&entry - entries_.data()));
    entry.spec.workPath = std::move(*path);
    entry.spec.storedText = false;
    ++generation_;
    return true;
}

std::optional<std::string> TStringDict::WorkPathOf(const std::string& name) const {
    lastFailed_ = false;
    const std::size_t i = find(name);
    if (i == kNone)
        return std::nullopt;
    try {
        if (!materialize(entries_[i]))
            return std::nullopt;
        return entries_[i].spec.workPath;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return std::nullopt;
    }
}

std::optional<std::string> TStringDict::MadeWorkPathOf(const std::string& name) const {
    lastFailed_ = false;
    const std::size_t i = find(name);
    if (i == kNone || entries_[i].spec.storedText)
        return std::nullopt;
    try {
        return entries_[i].spec.workPath;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return std::nullopt;
    }
}

// The pointers lead into `entries_`, so adding or removing a topic makes them stale. An empty
// result may mean no topics or no memory; Failed() tells which.
std::vector<TStringDict::Entry*> TStringDict::SortedEntries() {
    lastFailed_ = false;
    try {
        std::vector<Entry*> sorted;
        sorted.reserve(entries_.size());
        for (Entry& entry : entries_)
            sorted.push_back(&entry);
        // Topics read from a notebook file come in its order, which is already this one; while
        // every record is on the ordered run that is known without comparing a name.
        auto less = [](const Entry* a, const Entry* b) { return NameLess(a->name, b->name); };
        if (indexed_ != 0 && !std::is_sorted(sorted.begin(), sorted.end(), less))
            std::sort(sorted.begin(), sorted.end(), less);
        return sorted;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return {};
    }
}

std::vector<std::string> TStringDict::SortedNames() const {
    try {
        // The cast is needed because SortedEntries hands out records that can be changed; here
        // they are only read.
        const std::vector<Entry*> sorted = const_cast<TStringDict*>(this)->SortedEntries();
        if (lastFailed_)
            return {};
        std::vector<std::string> names;
        names.reserve(sorted.size());
        for (const Entry* entry : sorted)
            names.push_back(entry->name);
        return names;
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return {};
    }
}

std::vector<const TStringDict::Entry*> TStringDict::EntriesWithWorkFiles() const {
    lastFailed_ = false;
    std::vector<const Entry*> made;
    try {
        made.reserve(made_.size());
        // The order is that of the hash set, so callers cannot count on name order or on the order
        // of adding.
        for (const std::uint32_t index : made_)
            made.push_back(&entries_[index]);
    } catch (const std::bad_alloc&) {
        outOfMemory();
        return {};
    }
    return made;
}

// The generation rises even if there is no such topic: it says that something may have changed,
// not that it did.
void TStringDict::RemoveTopic(const std::string& name) {
    ++generation_;
    lastFailed_ = false;
    if (const std::size_t i = find(name); i != kNone)
        removeAt(i);
}

// Keeps `stored_`, but forgets the gone names along with the topics.
void TStringDict::Clear() {
    ++generation_;
    lastFailed_ = false;
    entries_.clear();
    slots_.clear();
    indexed_ = 0;
    made_.clear();
    gone_.clear();
}

// Adds the new name first and removes the old one after, so a failed add leaves the old topic in
// place. Renaming the first of three topics appends the new record at index 3; the removal then
// moves it to index 0.
bool TStringDict::RenameTopic(const std::string& oldName, const std::string& newName) {
    ++generation_;
    lastFailed_ = false;
    const std::size_t old = find(oldName);
    if (old == kNone || find(newName) != kNone)
        return false;
    // The new name has no record in the notebook file: the text goes with it in a work file.
    if (!materialize(entries_[old]))
        return false;
    // A copy, since the old record must stay whole until the new one is in; for that short time
    // both name the same work file.
    TFileSpec spec = entries_[old].spec;
    spec.inStoredFile = false;
    if (!add(newName, std::move(spec)))
        return false;
    // If the stored file has a record under the old name, the removal puts that name among the
    // gone ones.
    removeAt(find(oldName));
    return true;
}

void TStringDict::SetWorkPath(const std::string& name, const std::string& workPath) {
    ++generation_;
    lastFailed_ = false;
    try {
        if (const std::size_t i = find(name); i != kNone) {
            // `inStoredFile` is left alone: the notebook file may still hold a record of this
            // name, with the work file now standing in for it.
            noteMade(i);
            entries_[i].spec.workPath = workPath;
            entries_[i].spec.storedText = false;
        }
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}

void TStringDict::SetTopicFlags(const std::string& name, TopicFlags flags) {
    ++generation_;
    lastFailed_ = false;
    if (const std::size_t i = find(name); i != kNone)
        entries_[i].spec.flags = flags;
}

std::optional<TopicFlags> TStringDict::GetTopicFlags(const std::string& name) const {
    lastFailed_ = false;
    const std::size_t i = find(name);
    return i != kNone ? std::optional(entries_[i].spec.flags) : std::nullopt;
}

// Leaves the generation as it is, so a watcher of it does not notice a new help number.
void TStringDict::SetHelpNumber(const std::string& name, int number) {
    lastFailed_ = false;
    if (const std::size_t i = find(name); i != kNone)
        entries_[i].spec.helpNumber = static_cast<std::uint16_t>(number);
}

int TStringDict::HelpNumberOf(const std::string& name) const {
    lastFailed_ = false;
    const std::size_t i = find(name);
    return i != kNone ? entries_[i].spec.helpNumber : -1;
}

std::optional<std::string> TStringDict::StoredName(const std::string& name) const {
    lastFailed_ = false;
    const std::size_t i = find(name);
    if (i == kNone)
        return std::nullopt;
    return entries_[i].name;
}

// --- The stored notebook file ------------------------------------------------------------

void TStringDict::SetStoredTexts(std::unique_ptr<StoredTexts> texts) {
    // The offsets in the records are not touched, so `texts` must read a file where they hold; for
    // a file with other offsets there is MoveStoredTexts.
    stored_ = std::move(texts);
}

void TStringDict::NoteInStoredFile(const std::string& name) {
    if (const std::size_t i = find(name); i != kNone)
        entries_[i].spec.inStoredFile = true;
}

// When memory runs out the name is not noted and Failed() is set. A removal that came here still
// goes through.
void TStringDict::NoteGoneFromStoredFile(const std::string& name) {
    try {
        gone_.push_back(name);
    } catch (const std::bad_alloc&) {
        outOfMemory();
    }
}

bool TStringDict::ReadStoredRecord(const Entry& entry, std::string& bytes) const {
    std::string_view view;
    if (!ReadStoredRecord(entry, view))
        return false;
    bytes.assign(view);
    return true;
}

bool TStringDict::ReadStoredRecord(const Entry& entry, std::string_view& bytes) const {
    // Tests `storedText` first: once a topic has a work file, its record in the stored file may
    // hold an older text.
    return entry.spec.storedText && stored_ && stored_->ReadRecord(entry.spec, bytes);
}

// The entry pointers in `records` must still be good, so no topic may be added or removed between
// collecting them and this call.
void TStringDict::MoveStoredTexts(std::unique_ptr<StoredTexts> texts,
                                  const std::vector<NewRecord>& records) {
    ++generation_;
    // Every topic is in the new file: those without a work file are the records given, the
    // others are the ones kept apart. Two short walks instead of one over every record.
    for (const NewRecord& record : records) {
        record.entry->spec.textOffset = record.textOffset;
        record.entry->spec.textLength = record.textLength;
        record.entry->spec.inStoredFile = true;
    }
    for (const std::uint32_t index : made_)
        entries_[index].spec.inStoredFile = true;
    // The new file was made from the topics as they are now, so it holds no name the dictionary
    // lacks.
    gone_.clear();
    stored_ = std::move(texts);
}

} // namespace lfb
