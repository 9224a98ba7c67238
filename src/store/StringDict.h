#pragma once
// The topics of one notebook: name -> record. The text of a topic is never held here; it lives
// in the topic's work file or, until the topic first needs one, in its record of the notebook
// file it was read from (`StoredTexts`). Names are unique without regard to the case of a-z.
//
// The records sit in one vector, in the order they were added; an open-addressing table of
// their hashes finds them. A million names are then a million records and one flat table,
// without a node and a chain per name to walk. Names that come in name order, as a notebook
// file gives them, are found by a binary search over that run until something else happens
// (a name out of order, a removal): only then do they go into the table, so that opening a
// notebook touches nothing but the vector it appends to. The records of the topics that have a
// work file are kept apart as well, so that the passes over those alone (closing editors, the
// recovery record, deleting the work files) do not walk a million records that have none.
#include "store/JString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lfb {

// A name with a CR or LF in it would break every line-based form a topic name takes (merged
// text, lfb's output, the help project); the commands that take a name refuse it.
inline bool HasLineEnd(std::string_view name) {
    return name.find_first_of("\r\n") != std::string_view::npos;
}

class TStringDict {
public:
    struct Entry {
        std::string name;
        TFileSpec spec;
        std::size_t hash = 0; // FoldedNameHash(name), kept for the table to grow without it
    };

    // The notebook file the texts of topics without a work file are read from, and the maker
    // of their work files when they need one.
    class StoredTexts {
    public:
        virtual ~StoredTexts() = default;
        // The text's bytes as the record holds them, valid until the next read; false on a
        // read error (reported).
        virtual bool ReadRecord(const TFileSpec& spec, std::string_view& bytes) = 0;
        // The same bytes copied into `bytes` by a read of their own that moves no window:
        // for reads in any order, from several threads at once. Reports nothing: false with
        // errno set.
        virtual bool CopyRecord(const TFileSpec& spec, std::string& bytes) const = 0;
        // A new work file holding `record` as a work file holds it; nothing when it could not
        // be made (reported).
        virtual std::optional<std::string> MakeWorkFile(std::string_view record) = 0;
    };

    TStringDict();
    ~TStringDict();
    TStringDict(const TStringDict&) = delete;
    TStringDict& operator=(const TStringDict&) = delete;

    // False, leaving the dictionary as it was, when an equal name exists (Failed() clear)
    // or memory runs out (message 5 shown, Failed() set).
    bool AddTopic(const std::string& name, const std::string& workPath);
    // As AddTopic, for a topic whose text stays in the stored notebook file for now.
    bool AddStoredTopic(const std::string& name, TopicFlags flags, std::uint64_t textOffset,
                        std::uint16_t textLength);
    // The topic's work file; a topic whose text is still only in the notebook file gets one
    // now. Nothing when there is no such topic, or when its work file could not be made
    // (reported, Failed() set), or, with message 5, no memory for the copy.
    std::optional<std::string> WorkPathOf(const std::string& name) const;
    // The topic's work file when it has one already; never makes one.
    std::optional<std::string> MadeWorkPathOf(const std::string& name) const;
    // The names in ascending order without regard to letter case, as first entered.
    std::vector<std::string> SortedNames() const;
    // Every record in the same order, for the passes over the whole notebook (valid until
    // the dictionary changes). A record's work file changes only through the dictionary.
    std::vector<Entry*> SortedEntries();
    // The records of the topics that have a work file, in no particular order; as many steps
    // as there are such topics, however many there are in all.
    std::vector<const Entry*> EntriesWithWorkFiles() const;
    const Entry* Find(std::string_view name) const;
    void RemoveTopic(const std::string& name);
    // Removes every topic.
    void Clear();
    // Gives the topic `oldName` the name `newName`, keeping its work file and settings. False,
    // leaving the dictionary as it was, when there is no topic `oldName`, when a topic of a
    // name equal to `newName` exists (`oldName` itself included; Failed() clear) or memory
    // runs out (Failed() set). A topic still only in the notebook file gets its work file first.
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
    bool Contains(const std::string& name) const { return find(name) != kNone; }
    std::size_t Count() const { return entries_.size(); }
    bool Failed() const { return lastFailed_; }
    // Counts the calls that may have changed a name, a work file or the flags, so that a
    // watcher can tell cheaply whether anything changed since it last looked.
    std::uint64_t Generation() const { return generation_; }

    // --- The stored notebook file ----------------------------------------------------------
    void SetStoredTexts(std::unique_ptr<StoredTexts> texts);
    StoredTexts* Stored() const { return stored_.get(); }
    // Reads the record of a topic without a work file; false when it has one or on a read
    // error (reported).
    bool ReadStoredRecord(const Entry& entry, std::string& bytes) const;
    // The same without a copy: `bytes` stays valid until the next read of a stored record.
    bool ReadStoredRecord(const Entry& entry, std::string_view& bytes) const;
    // The names of topics read from the stored file that the dictionary no longer has under
    // that name (removed, renamed, replaced): what the file holds and the notebook does not.
    const std::vector<std::string>& GoneFromStoredFile() const { return gone_; }
    // For a notebook put together again from a work area: the stored file has a record of
    // `name` too (the topic's work file stands for it), or holds a topic that is gone.
    void NoteInStoredFile(const std::string& name);
    void NoteGoneFromStoredFile(const std::string& name);
    // The stored file is now `texts`, which holds every topic as the dictionary has it;
    // `records` gives every topic without a work file its record in the new file.
    struct NewRecord {
        Entry* entry;
        std::uint64_t textOffset;
        std::uint16_t textLength;
    };
    void MoveStoredTexts(std::unique_ptr<StoredTexts> texts, const std::vector<NewRecord>& records);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Slot {
        std::uint32_t entry = 0; // index + 1; 0 for an empty slot
        std::uint32_t hash = 0;  // the high half of the name's hash, to pass others cheaply
    };

    std::size_t find(std::string_view name) const; // entry index or kNone
    std::size_t find(std::string_view name, std::size_t hash) const;
    std::size_t findIndexed(std::string_view name, std::size_t hash) const;
    std::size_t findInRun(std::string_view name) const;
    std::size_t slotOf(std::size_t entry) const;
    void insertSlot(std::size_t entry);
    void eraseSlot(std::size_t slot);
    void grow(std::size_t entries);
    void indexRun(); // puts the records of the ordered run into the table
    bool add(const std::string& name, TFileSpec spec);
    void removeAt(std::size_t index);
    bool materialize(Entry& entry) const;
    void noteMade(std::size_t index) const; // the record at `index` has a work file now
    void noteGone(const Entry& entry);
    void outOfMemory() const;

    // Mutable: a topic's first use gives it a work file, which changes no name nor text.
    mutable std::vector<Entry> entries_;
    std::vector<Slot> slots_; // a power of two, at most half full
    // Records from here on are in ascending name order and not in the table yet.
    std::size_t indexed_ = 0;
    // The indexes of the records with a work file (`!spec.storedText`), exactly those.
    mutable std::unordered_set<std::uint32_t> made_;
    std::unique_ptr<StoredTexts> stored_;
    std::vector<std::string> gone_;
    // The outcome of the last operation, queries included: bookkeeping, not contents.
    mutable bool lastFailed_ = false;
    mutable std::uint64_t generation_ = 0;
};

} // namespace lfb
