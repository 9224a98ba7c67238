/*
 * Checks the descriptor wrapper and the read, write and open helpers on real pipes, files and
 * signals. The transfer test sends data through a pipe to or from a forked peer while a timer
 * interrupts the parent, and the peer's exit status carries its verdict back. The other tests
 * cover early end of file, file types, descriptor ownership and the mode of new files.
 */
#include "fileio/PosixFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lfb {
namespace {

void Ignore(int) {}

// While it lives, a timer interrupts every system call of this process every 200 µs; its
// handler is installed without SA_RESTART, so blocked reads and writes fail with EINTR.
class Interruptions {
public:
    // The handler goes in before the timer starts, as the default action of SIGALRM ends the
    // process; the destructor stops the timer before it restores the old handler for the same
    // reason.
    Interruptions() {
        struct sigaction sa = {};
        sa.sa_handler = Ignore;
        ::sigaction(SIGALRM, &sa, &previous_);
        const struct itimerval every = {{0, 200}, {0, 200}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~Interruptions() {
        const struct itimerval off = {};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_;
};

// SlowPeer's pieces of 4093 bytes are not a multiple of the 26-letter cycle (remainder 11), so a
// lost or repeated piece shifts the letters after it.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

// A child that writes `data` into the pipe in small, slow pieces, or reads it all slowly and
// checks it: the other end then sees short transfers and, with Interruptions, EINTR.
pid_t SlowPeer(int fd, const std::string& data, bool writes) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    constexpr std::size_t kPiece = 4093;
    std::string got;
    for (std::size_t at = 0; at < data.size(); at += kPiece) {
        ::usleep(300);
        const std::size_t n = std::min(kPiece, data.size() - at);
        if (writes) {
            if (!WriteAll(fd, data.data() + at, n))
                ::_exit(2);
        } else {
            // Reads the known length, not to the end: the child still holds its inherited copy of
            // the write end, so the pipe would never report one.
            std::string piece(n, '\0');
            if (!ReadExactly(fd, piece.data(), n))
                ::_exit(2);
            got += piece;
        }
    }
    ::_exit(writes || got == data ? 0 : 3);
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixFile, ReadsAndWritesCarryOnThroughInterruptionsAndShortTransfers) {
    const std::string data = Pattern(1 << 20);
    for (const bool parentReads : {true, false}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        FileDescriptor readEnd(fds[0]), writeEnd(fds[1]);
        // After the fork the parent drops its copy of the peer's end; while it held the write end,
        // ReadToEnd would wait for ever.
        const pid_t peer =
            SlowPeer(parentReads ? writeEnd.get() : readEnd.get(), data, parentReads);
        (parentReads ? writeEnd : readEnd).close();
        bool ok = false;
        std::string got;
        {
            Interruptions interruptions;
            if (parentReads) {
                ok = ReadToEnd(readEnd.get(), got);
            } else {
                ok = WriteAll(writeEnd.get(), data.data(), data.size());
                writeEnd.close();
            }
        }
        EXPECT_TRUE(ok) << parentReads;
        if (parentReads) {
            EXPECT_TRUE(got == data) << "read " << got.size() << " of " << data.size();
        }
        EXPECT_EQ(WaitFor(peer), 0) << parentReads;
    }
}

TEST(PosixFile, ReadExactlyFailsWhenTheFileEndsEarly) {
    test::TempDir tmp;
    const std::string path = tmp.file("short");
    {
        const FileDescriptor out = OpenFile(path, O_WRONLY | O_CREAT, 0600);
        ASSERT_TRUE(WriteAll(out.get(), "abc", 3));
    }
    char buf[4];
    EXPECT_FALSE(ReadExactly(OpenFile(path, O_RDONLY).get(), buf, 4));
    EXPECT_TRUE(ReadExactly(OpenFile(path, O_RDONLY).get(), buf, 3));
    EXPECT_EQ(ReadUpTo(OpenFile(path, O_RDONLY).get(), buf, 4), 3);
}

TEST(PosixFile, OnlyARegularFileOpensForReading) {
    test::TempDir tmp;
    const std::string fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = tmp.file("file");
    FileDescriptor(OpenFile(file, O_WRONLY | O_CREAT, 0600));
    ::symlink(file.c_str(), tmp.file("link").c_str());
    // A plain read-only open would accept /dev/zero and the folder, and would block on a FIFO
    // without a writer, so refusing them takes more than open's own result.
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {file, true},         {tmp.file("link"), true},     {fifo, false},
        {"/dev/zero", false}, {tmp.path().string(), false}, {tmp.file("missing"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenRegularFile(c.path).valid(), c.opens) << c.path;
}

TEST(PosixFile, ADescriptorClosesOnceWhenItGoesOrIsReplaced) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // Ownership of fds[0] goes from a to b and back, then b takes fds[1], so each object has
        // one descriptor to close at the end of the scope.
        FileDescriptor a(fds[0]);
        FileDescriptor b(std::move(a));
        EXPECT_FALSE(a.valid());
        a = std::move(b);
        EXPECT_EQ(a.get(), fds[0]);
        b = FileDescriptor(fds[1]);
    }
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
    EXPECT_EQ(::fcntl(fds[1], F_GETFD), -1);
}

TEST(PosixFile, NewFilesTakeTheirModeFromTheUmask) {
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002), mode_t(0)}) {
        const mode_t previous = ::umask(mask);
        const mode_t mode = NewFileMode();
        // umask sets the mask and returns the old one in a single call, so this both restores it
        // and shows what NewFileMode left. With 022 the expected mode is 0666 & ~022 = 0644.
        const mode_t after = ::umask(previous);
        EXPECT_EQ(mode, 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(after, mask) << "the umask is left as it was";
    }
}

} // namespace
} // namespace lfb
