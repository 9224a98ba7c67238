#pragma once
// One notebook opened by lfb: its work area lives in a private temporary folder (never in the
// user's current directory) and is removed, with every work file, when the session ends.
// While a session lives, interrupt and termination signals are held back, so that they end
// the program only after the clean-up.
#include "store/Notebook.h"
#include "store/NotebookLock.h"
#include "store/NotebookRewrite.h"
#include "store/StoredNotebook.h"

#include <csignal>
#include <string>

namespace lfb::tool {

// True when both paths name one existing file (through links too): an output there would
// replace the notebook it was made from.
bool NamesTheSameFile(const std::string& a, const std::string& b);

// Reads the notebook at `path` in place for a command that only reads it: no work area, no
// files made. False when it failed (reported).
bool OpenToRead(StoredNotebook& book, const std::string& path, NotebookReadOptions options = {},
                StoredNotebook::RecordSink* sink = nullptr);

// Holds interrupt and termination signals back while it lives, so that they end the program
// only after the clean-up.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previousMask_;
};

class NotebookSession {
public:
    NotebookSession();
    ~NotebookSession();
    NotebookSession(const NotebookSession&) = delete;
    NotebookSession& operator=(const NotebookSession&) = delete;

    enum class Access {
        Read,          // list, show, merge, ...: no lock, the file must exist
        Change,        // the command saves: the notebook's lock is held from load to save
        ChangeOrCreate // as Change; a path where no file exists gives an empty notebook
    };

    // Makes the work area and reads the notebook at `path` into it. A command that changes
    // the notebook first takes its lock, waiting briefly while another program holds it, so
    // that nobody saves over the changes in between. False when it failed (reported).
    bool open(const std::string& path, Access access = Access::Read);
    // Writes the notebook back to its path (the previous file becomes the .BAK). False when
    // it failed (reported) or the file changed on disk since it was read; the file is then
    // as it was.
    bool save();

    Notebook& book() { return book_; }
    const std::string& path() const { return path_; }
    // True when the notebook did not exist before this session.
    bool isNew() const { return isNew_; }

private:
    bool makeWorkArea();
    void removeWorkArea();

    HeldSignals held_;
    std::string privateFolder_;
    std::string path_;
    Notebook book_;
    NotebookLock lock_;
    bool isNew_ = false;
};

// A notebook a command changes by writing its new file from the old one (NotebookRewrite): no
// work area. The notebook's lock is held from reading to writing, as a session holds it.
class NotebookChange {
public:
    // Takes the lock (waiting briefly while another program holds it) and reads the notebook
    // in place; with ChangeOrCreate a path where no file exists gives an empty notebook. Each
    // record is handed to `sink` on the way (a rewrite's StreamFrom or NoteFrom). False when
    // it failed (reported).
    bool open(const std::string& path, NotebookSession::Access access,
              StoredNotebook::RecordSink& sink);
    // Writes the changed notebook over its path (the previous file becomes the .BAK). False
    // when it failed (reported) or the file changed on disk since it was read; it is then as
    // it was.
    bool save(NotebookRewrite& rewrite);

    const StoredNotebook& book() const { return book_; }
    const std::string& path() const { return path_; }
    bool isNew() const { return isNew_; }

private:
    HeldSignals held_;
    std::string path_;
    StoredNotebook book_;
    NotebookLock lock_;
    bool isNew_ = false;
};

} // namespace lfb::tool
