#pragma once
// While it lives, files of this process may grow to `bytes` only: a write past the limit fails
// with EFBIG (SIGXFSZ is ignored meanwhile) instead of ending the process. Only the soft limit
// is lowered, so the previous one comes back.
#include <csignal>
#include <sys/resource.h>

namespace lfb::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        struct rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_;
    void (*previousHandler_)(int);
};

} // namespace lfb::test
