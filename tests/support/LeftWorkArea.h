#pragma once
// Work areas as a program that ended without closing them leaves them: the record's owner is a
// process that is gone. Header-only: the tests that include it link lfb_recovery.
#include "recovery/OwnerProcess.h"
#include "recovery/WorkAreaRecord.h"
#include "store/Notebook.h"
#include "store/WorkArea.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb::test {

// The owner token of a process that has ended.
inline std::string GoneOwner() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string token = OwnerToken();
        (void)!::write(fds[1], token.data(), token.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    char buf[64] = {};
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Rewrites the record's owner line, as if another process had written it.
inline void SetOwner(const std::string& workDir, const std::string& owner) {
    const std::string path = workDir + "/" + kWorkAreaRecordName;
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = text.find("owner ");
    ASSERT_NE(at, std::string::npos) << path;
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at, "owner " + owner);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A work area of `notebook`, whose only topic `topic` has the text `saved` in the file, as a
// program leaves it when it is ended while `typed` was in the topic's editor; its directory
// (made where MakeWorkDir makes them now).
inline std::string LeaveWorkArea(const std::string& notebook, const std::string& topic,
                                 const std::string& saved, const std::string& typed) {
    Notebook book;
    book.workDir = MakeWorkDir().value_or(std::string());
    EXPECT_FALSE(book.workDir.empty());
    const std::string work = NextWorkFileName(book);
    EXPECT_TRUE(WriteWorkFile(work, saved));
    EXPECT_TRUE(book.topics.AddTopic(topic, work));
    EXPECT_TRUE(WriteWorkAreaRecord(book, notebook));
    std::ofstream(UnsavedPathOf(work), std::ios::binary) << typed;
    SetOwner(book.workDir, GoneOwner());
    return book.workDir;
}

} // namespace lfb::test
