#include "fileio/CopyRange.h"

#include "NotebookBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace lfb {
namespace {

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 23);
    return s;
}

// A run copied inside the kernel lands at the output's position, between what was written
// through the descriptor before and after it.
TEST(CopyRange, CopiesARunAtTheOutputsPosition) {
    test::TempDir tmp;
    const std::string from = Pattern(300000);
    test::WriteBytes(tmp.file("in"), from);
    const int in = ::open(tmp.file("in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(tmp.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, "head", 4), 4);
    ASSERT_TRUE(CopyRange(in, 1000, 250000, out));
    ASSERT_EQ(::write(out, "tail", 4), 4);
    ::close(in);
    ::close(out);
    EXPECT_EQ(test::ReadBytes(tmp.file("out")), "head" + from.substr(1000, 250000) + "tail");
}

// Refused (an output opened for appending) or short (the input ends early): false, and the
// output's position where it was, for the caller to copy the bytes another way.
TEST(CopyRange, AFailureLeavesTheOutputsPositionWhereItWas) {
    test::TempDir tmp;
    test::WriteBytes(tmp.file("in"), Pattern(5000));
    const int in = ::open(tmp.file("in").c_str(), O_RDONLY | O_CLOEXEC);
    const int appending =
        ::open(tmp.file("a").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    EXPECT_FALSE(CopyRange(in, 0, 100, appending));
    const int out = ::open(tmp.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::write(out, "head", 4), 4);
    EXPECT_FALSE(CopyRange(in, 4000, 2000, out));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(::lseek(out, 0, SEEK_CUR), 4);
    for (const int fd : {in, appending, out})
        ::close(fd);
}

} // namespace
} // namespace lfb
