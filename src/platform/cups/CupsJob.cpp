#include "platform/cups/CupsJob.h"

#include "platform/cups/CupsConnection.h"
#include "platform/cups/CupsQueue.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>

namespace lfb::cups {
namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

struct Options {
    int count = 0;
    cups_option_t* list = nullptr;
    explicit Options(const JobRequest& request) {
        for (const auto& [name, value] : request.options)
            count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    }
    ~Options() { cupsFreeOptions(count, list); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
};

JobResult Failed(std::string reason, int jobId = 0) {
    return {JobResult::Outcome::Failed, std::move(reason), jobId};
}

// Cancels the job and drops it from the queue's history, on a fresh connection (the one the
// data went on may be in the middle of a request).
JobResult Withdraw(const std::string& queue, int jobId) {
    if (jobId > 0) {
        Connection http;
        if (http)
            cupsCancelJob2(http.get(), queue.c_str(), jobId, 1);
    }
    return {JobResult::Outcome::Withdrawn, {}, jobId};
}

// Whether the queue is stopped (cupsdisable): it takes jobs but prints none of them.
bool QueueStopped(const std::string& queue) {
    std::string reason;
    const std::optional<Queue> found = FindQueue(queue, reason);
    return found && found->stopped;
}

// Why a job the spooler took does not print yet, for the user; empty when it goes its way.
std::string Waiting(const std::string& queue, int jobState) {
    if (jobState == IPP_JSTATE_HELD)
        return "The job is held in the queue of printer '" + queue + "' until it is released.";
    if (jobState == IPP_JSTATE_PENDING && QueueStopped(queue))
        return "The job waits in the queue of printer '" + queue +
               "' until the printer is started.";
    return {};
}

// What the spooler says of a job it took: abandoned or cancelled at once is a failure; one
// that waits in a stopped queue or is held is taken, with a word for the user.
JobResult Fate(http_t* http, const std::string& queue, int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(queue).c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    static const char* const kWanted[] = {"job-state", "job-state-reasons",
                                          "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response)
        return {JobResult::Outcome::Accepted, {}, jobId}; // taken; its fate is not known
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING;
    JobResult result{JobResult::Outcome::Accepted, {}, jobId};
    if (value == IPP_JSTATE_ABORTED || value == IPP_JSTATE_CANCELED) {
        std::string reason = AttributeText(response, "job-printer-state-message");
        if (reason.empty())
            reason = AttributeText(response, "job-state-reasons");
        result = Failed(reason.empty() ? "the job was abandoned" : reason, jobId);
    }
    ippDelete(response);
    if (result.outcome == JobResult::Outcome::Accepted)
        result.waiting = Waiting(queue, value);
    return result;
}

// Create-Job asked of the scheduler itself (libcups' own first looks the queue up in its
// list of destinations, and then names no reason when the queue is gone).
int CreateJob(http_t* http, const JobRequest& request, const Options& options) {
    ipp_t* ask = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(request.queue).c_str());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, request.title.c_str());
    cupsEncodeOptions2(ask, options.count, options.list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(ask, options.count, options.list, IPP_TAG_JOB);
    ipp_t* answer = cupsDoRequest(http, ask, "/");
    ipp_attribute_t* id = answer ? ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int jobId = cupsLastError() <= IPP_STATUS_OK_CONFLICTING && id ? ippGetInteger(id, 0) : 0;
    ippDelete(answer);
    return jobId;
}

} // namespace

JobResult SubmitJob(const JobRequest& request, int fd, const std::function<bool()>& keepGoing) {
    Connection http;
    if (!http)
        return Failed(http.reason());
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return Failed("the document cannot be read back");
    const Options options(request);
    const int jobId = CreateJob(http.get(), request, options);
    if (jobId <= 0)
        return Failed(LastError());
    if (cupsStartDocument(http.get(), request.queue.c_str(), jobId, request.title.c_str(),
                          request.format.c_str(), 1) != HTTP_STATUS_CONTINUE) {
        const std::string reason = LastError();
        Withdraw(request.queue, jobId);
        return Failed(reason, jobId);
    }
    std::unique_ptr<char[]> buffer(new char[kChunkBytes]);
    for (;;) {
        if (!keepGoing())
            return Withdraw(request.queue, jobId);
        const ssize_t got = ::read(fd, buffer.get(), kChunkBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Withdraw(request.queue, jobId);
            return Failed("the document cannot be read back");
        }
        if (got == 0)
            break;
        if (cupsWriteRequestData(http.get(), buffer.get(), static_cast<std::size_t>(got)) !=
            HTTP_STATUS_CONTINUE) {
            const std::string reason = LastError();
            Withdraw(request.queue, jobId);
            return Failed(reason, jobId);
        }
    }
    if (cupsFinishDocument(http.get(), request.queue.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        const std::string reason = LastError();
        Withdraw(request.queue, jobId);
        return Failed(reason, jobId);
    }
    if (!keepGoing())
        return Withdraw(request.queue, jobId);
    return Fate(http.get(), request.queue, jobId);
}

} // namespace lfb::cups
