#pragma once
// The notebook file an open notebook keeps reading topic texts from until the topics get work
// files: held open (the program's own save replaces the file, never changes it in place) and
// read through a window of it, so that a pass over every topic reads the file in large pieces.
#include "fileio/FileWindow.h"
#include "fileio/PosixFile.h"
#include "store/Notebook.h"

#include <string>

namespace lfb {

class NotebookFileTexts final : public TStringDict::StoredTexts {
public:
    // `fd` reads the notebook file at `path` (named in messages); work files go to `book`'s
    // work area.
    NotebookFileTexts(Notebook& book, FileDescriptor fd, std::string path);

    bool ReadRecord(const TFileSpec& spec, std::string_view& bytes) override;
    bool CopyRecord(const TFileSpec& spec, std::string& bytes) const override;
    std::optional<std::string> MakeWorkFile(std::string_view record) override;

private:
    Notebook& book_;
    FileDescriptor fd_;
    std::string path_;
    FileWindow window_;
};

} // namespace lfb
