#pragma once
// A print spooler of the test's own: cupsd started with a configuration in a private folder,
// listening only on a socket there, with file-backed queues, so that printing tests send
// real jobs through real CUPS filters without touching the machine's printers. The process
// (and every program it starts) talks to it through CUPS_SERVER while it runs.
#include "TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace lfb::test {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the daemon; empty when it runs, else why it cannot (for GTEST_SKIP).
    std::string start();
    // Stops it (as a spooler that went away).
    void stop();

    // Queues; each returns empty on success, else lpadmin's complaint. Output goes to
    // output(name).
    // The "Generic Text-Only" driver, described as the program's text-only printers are.
    std::string addTextOnlyQueue(const std::string& name,
                                 const std::string& description = "Generic / Text Only");
    // A PDF printer whose output file receives the PDF after CUPS's filters.
    std::string addPdfQueue(const std::string& name);
    // cups-pdf, writing into outputFolder(name); needs root (its backend and configuration).
    std::string addCupsPdfQueue(const std::string& name);
    std::string output(const std::string& name) const;
    std::string outputFolder(const std::string& name) const;

    // lpadmin, cupsreject and the like against this spooler; empty on success.
    std::string admin(const std::string& program, const std::vector<std::string>& args);

    // Jobs the spooler still knows (in the queue or in its history).
    int jobCount() const;
    // Waits until no job is pending or processing; false after `seconds`.
    bool waitUntilIdle(double seconds) const;

    const std::string& socket() const { return socket_; }

private:
    std::string addQueue(const std::string& name, const std::vector<std::string>& args);

    std::string root_; // short: a socket path must fit 108 bytes
    std::string socket_;
    pid_t daemon_ = -1;
    std::vector<std::string> systemFiles_; // cups-pdf's per-queue configurations
};

} // namespace lfb::test
