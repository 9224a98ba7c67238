#pragma once
// One connection to the spooler (the server libcups is set up for: CUPS_SERVER, client.conf,
// else the local scheduler), with time limits, so that a spooler that is gone or stuck gives
// an answer rather than a hang.
#include <cups/cups.h>

#include <string>

namespace lfb::cups {

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Null when the spooler could not be reached; `reason()` tells why.
    http_t* get() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }
    const std::string& reason() const { return reason_; }

private:
    http_t* http_ = nullptr;
    std::string reason_;
};

// The printer-uri of a queue on the spooler.
std::string QueueUri(const std::string& name);

// The spooler's last error as a sentence for the user.
std::string LastError();

// Text of an attribute, or empty.
std::string AttributeText(ipp_t* response, const char* name);

} // namespace lfb::cups
