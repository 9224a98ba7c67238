#pragma once
// Handing a finished document to a spooler queue as one job, and asking the spooler what
// became of it: a job the spooler refuses or abandons at once is a failure with the
// spooler's reason, and a job withdrawn while it is handed over leaves nothing in the queue.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lfb::cups {

inline constexpr const char* kPdfFormat = "application/pdf";
inline constexpr const char* kTextFormat = "text/plain";

struct JobRequest {
    std::string queue;
    std::string title;
    std::string format;
    std::vector<std::pair<std::string, std::string>> options; // job options (name, value)
};

struct JobResult {
    enum class Outcome { Accepted, Withdrawn, Failed };
    Outcome outcome = Outcome::Failed;
    std::string reason; // Failed: the spooler's word
    int jobId = 0;
    // Accepted but not printing: the job waits in a stopped queue, or is held. A sentence
    // for the user naming the queue; empty when the job goes its way.
    std::string waiting = {};
};

// Sends the file open at `fd` (from its start) as one job. `keepGoing` is asked while the
// data goes; false withdraws the job (cancelled and purged from the queue's history).
JobResult SubmitJob(const JobRequest& request, int fd, const std::function<bool()>& keepGoing);

} // namespace lfb::cups
