#pragma once
// The print spooler's queues as the printing code needs them: what a queue is called, where
// its output goes, whether it takes jobs, whether it takes only plain text, and its paper.
// Everything is asked of the spooler (CUPS) when it is needed; nothing is kept.
#include <optional>
#include <string>
#include <vector>

namespace lfb::cups {

struct PaperSize {
    double widthPoints = 0, heightPoints = 0; // 1/72 inch
    double leftPoints = 0, topPoints = 0, rightPoints = 0, bottomPoints = 0; // unprintable edges
    std::string name;                                                       // e.g. "na_letter_8.5x11in"
};

struct Queue {
    std::string name;
    std::string description; // as the user named the printer; may be empty
    std::string deviceUri;   // where the queue's output goes
    bool acceptingJobs = true;
    bool stopped = false; // takes jobs but prints none until started (cupsdisable)
    // Takes plain text but no PDF (the "Generic Text-Only" driver, for one).
    bool textOnly = false;
    PaperSize paper;
};

// The queue `name`, or nothing with the spooler's reason in `reason`.
std::optional<Queue> FindQueue(const std::string& name, std::string& reason);
// Every queue, sorted by name; nothing, with the reason, when the spooler cannot be asked.
std::optional<std::vector<Queue>> ListQueues(std::string& reason);

// The character set a text-only queue's driver is set to print in (its PPD's default
// "PrinterEncoding"); empty when the queue names none or cannot be asked.
std::string TextEncodingOf(const std::string& name);

// The name the printer goes by for the user: its description, else the queue's name.
std::string DisplayName(const Queue& queue);

} // namespace lfb::cups
