#pragma once
// One notebook opened by lfb: its work area lives in a private temporary folder (never in the
// user's current directory) and is removed, with every work file, when the session ends.
// While a session lives, interrupt and termination signals are held back, so that they end
// the program only after the clean-up.
#include "store/Notebook.h"

#include <csignal>
#include <string>

namespace lfb::tool {

// True when both paths name one existing file (through links too): an output there would
// replace the notebook it was made from.
bool NamesTheSameFile(const std::string& a, const std::string& b);

class NotebookSession {
public:
    NotebookSession();
    ~NotebookSession();
    NotebookSession(const NotebookSession&) = delete;
    NotebookSession& operator=(const NotebookSession&) = delete;

    // Makes the work area and reads the notebook at `path` into it. With `createIfMissing`, a
    // path where no file exists yet gives an empty notebook that save() creates. False when
    // it failed (reported).
    bool open(const std::string& path, bool createIfMissing = false);
    // Writes the notebook back to its path (the previous file becomes the .BAK). False when
    // it failed (reported); the file is then as it was.
    bool save();

    Notebook& book() { return book_; }
    const std::string& path() const { return path_; }
    // True when the notebook did not exist before this session.
    bool isNew() const { return isNew_; }

private:
    bool makeWorkArea();
    void removeWorkArea();

    sigset_t previousMask_;
    std::string privateFolder_;
    std::string path_;
    Notebook book_;
    bool isNew_ = false;
};

} // namespace lfb::tool
