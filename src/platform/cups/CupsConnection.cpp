#include "platform/cups/CupsConnection.h"

#include <cerrno>
#include <cstring>

namespace lfb::cups {
namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr double kAnswerTimeoutSeconds = 15.0;

// Gives up on an answer that does not come in time.
int GiveUp(http_t*, void*) {
    return 0;
}

// Why no connection was made. errno is no guide (libcups closes a socket it never had on the
// way out, which leaves EBADF); its own last error names a failed name look-up, and says
// "Host is down" for every address where nothing took the connection.
std::string ConnectFailure() {
    const char* text = cupsLastErrorString();
    if (!text || !*text || std::strcmp(text, std::strerror(EHOSTDOWN)) == 0)
        return "nothing answers there";
    return text;
}

} // namespace

Connection::Connection() {
    const char* server = cupsServer();
    http_ = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMs, nullptr);
    if (!http_) {
        reason_ = std::string("the print spooler (") + server + ") cannot be reached: " +
                  ConnectFailure();
        return;
    }
    httpSetTimeout(http_, kAnswerTimeoutSeconds, GiveUp, nullptr);
}

Connection::~Connection() {
    if (http_)
        httpClose(http_);
}

std::string QueueUri(const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.c_str());
    return uri;
}

std::string LastError() {
    const char* text = cupsLastErrorString();
    // A request given up without an error of the system's (errno 0 reads "Success"): the
    // spooler took the connection and never answered.
    if (!text || !*text || std::strcmp(text, std::strerror(0)) == 0)
        return "the print spooler did not answer in time";
    return text;
}

std::string AttributeText(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return text ? text : "";
}

} // namespace lfb::cups
