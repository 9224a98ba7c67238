#pragma once
// Numbers of the messages printing shows, and the texts that are not numbered messages.

#include <string>

namespace lfb {

namespace printmsg {
constexpr int Cancelled = 13;       // "Printing has been cancelled."
constexpr int NowPrintingPage = 14; // "Now printing page %d"
constexpr int PageNumber = 22;      // "Page %d"
constexpr int AbortProcFailed = 23; // "Error encountered when setting abort procedure."
} // namespace printmsg

inline constexpr const char* kPrintingContentsLine = "Printing Table of Contents";
inline constexpr const char* kConnectedTo = ", Connected to ";
// While the finished document goes to the spooler.
inline constexpr const char* kHandingOverLine = "Sending to the printer";

// The spooler's texts for its failure codes -1 to -5.
const char* SpoolFailureText(int code);
// Shows a spooler failure: the text of its code and, when the spooler gave one, its reason.
void ShowSpoolFailure(int code, const std::string& reason);

} // namespace lfb
