/*
 * Asks the spooler for its printers and turns the IPP answers into Queue values. FindQueue and
 * ListQueues each open a connection of their own and request the same attributes; FindQueue hands
 * the whole response to QueueOf, while ListQueues first cuts it into one group per printer.
 * QueueOf has PaperOf work out the sheet and its margins. Both report a failure as nullopt with a
 * reason, whereas TextEncodingOf, which reads the queue's PPD, answers an empty string.
 */
#include "platform/cups/CupsQueue.h"

#include "platform/cups/CupsConnection.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace lfb::cups {
namespace {

// PWG and IPP sizes count hundredths of a millimetre, 2540 to the inch: an A4 width of 21000
// becomes 21000 * 72 / 2540 = 595.28 points.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// QueueOf and PaperOf can rely only on what is asked for here, so an attribute newly read there
// must be added to this list as well.
const char* const kQueueAttributes[] = {
    "printer-name",       "printer-info",      "device-uri",          "printer-uri-supported",
    "printer-is-accepting-jobs", "document-format-supported", "media-default", "media-col-default",
    "printer-state",
};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// A missing member reads as 0: for a margin that means no unprintable edge, for a dimension it
// leads PaperOf to its A4 fallback.
int CollectionInt(ipp_t* collection, const char* name) {
    ipp_attribute_t* a = collection ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
    return a ? ippGetInteger(a, 0) : 0;
}

PaperSize PaperOf(ipp_t* attributes) {
    PaperSize paper;
    paper.name = AttributeText(attributes, "media-default");
    // The size comes from the media name where that can be resolved: "na_letter_8.5x11in" gives
    // 21590 x 27940, which is 612 x 792 points.
    if (const pwg_media_t* media = pwgMediaForPWG(paper.name.c_str())) {
        paper.widthPoints = media->width * kPointsPerHundredthMm;
        paper.heightPoints = media->length * kPointsPerHundredthMm;
    }
    ipp_attribute_t* col = ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    if (ipp_t* media = col ? ippGetCollection(col, 0) : nullptr) {
        paper.leftPoints = CollectionInt(media, "media-left-margin") * kPointsPerHundredthMm;
        paper.rightPoints = CollectionInt(media, "media-right-margin") * kPointsPerHundredthMm;
        paper.topPoints = CollectionInt(media, "media-top-margin") * kPointsPerHundredthMm;
        paper.bottomPoints = CollectionInt(media, "media-bottom-margin") * kPointsPerHundredthMm;
        ipp_attribute_t* sizeAttr = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        // The margins above are taken in any case, but the collection's size counts only when the
        // name gave none.
        if (ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
            size && paper.widthPoints <= 0) {
            paper.widthPoints = CollectionInt(size, "x-dimension") * kPointsPerHundredthMm;
            paper.heightPoints = CollectionInt(size, "y-dimension") * kPointsPerHundredthMm;
        }
    }
    // One missing dimension replaces both, so a width never gets paired with a foreign height;
    // margins already read are kept.
    if (paper.widthPoints <= 0 || paper.heightPoints <= 0) { // A4 when the queue says nothing
        paper.widthPoints = 595.28;
        paper.heightPoints = 841.89;
        paper.name = "iso_a4_210x297mm";
    }
    return paper;
}

// One queue from the attributes of one printer (a group of a response).
Queue QueueOf(ipp_t* attributes) {
    Queue queue;
    queue.name = AttributeText(attributes, "printer-name");
    queue.description = AttributeText(attributes, "printer-info");
    queue.deviceUri = AttributeText(attributes, "device-uri");
    // Without a device address the queue's own address stands in.
    if (queue.deviceUri.empty())
        queue.deviceUri = AttributeText(attributes, "printer-uri-supported");
    ipp_attribute_t* accepting =
        ippFindAttribute(attributes, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A queue that leaves the attribute out counts as accepting; likewise, one without a state
    // below counts as not stopped.
    queue.acceptingJobs = !accepting || ippGetBoolean(accepting, 0);
    ipp_attribute_t* state = ippFindAttribute(attributes, "printer-state", IPP_TAG_ENUM);
    queue.stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* formats =
        ippFindAttribute(attributes, "document-format-supported", IPP_TAG_MIMETYPE);
    // Both halves are needed: a queue that lists no formats, or lists PDF beside plain text, is
    // not text-only.
    queue.textOnly = formats && ippContainsString(formats, "text/plain") &&
                     !ippContainsString(formats, "application/pdf");
    queue.paper = PaperOf(attributes);
    return queue;
}

void RequestQueueAttributes(ipp_t* request) {
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kQueueAttributes)), nullptr, kQueueAttributes);
}

} // namespace

// `reason` is written only on failure; on success it keeps what the caller had in it.
std::optional<Queue> FindQueue(const std::string& name, std::string& reason) {
    Connection http;
    if (!http) {
        reason = http.reason();
        return std::nullopt;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(name).c_str());
    RequestQueueAttributes(request);
    // cupsDoRequest frees the request itself, so only the response needs an owner here.
    const Ipp response(cupsDoRequest(http.get(), request, "/"));
    // IPP status codes up to this one are the successful ones; an answer can arrive and still
    // carry an error.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        reason = LastError();
        return std::nullopt;
    }
    Queue queue = QueueOf(response.get());
    if (queue.name.empty())
        queue.name = name;
    return queue;
}

std::optional<std::vector<Queue>> ListQueues(std::string& reason) {
    Connection http;
    if (!http) {
        reason = http.reason();
        return std::nullopt;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    RequestQueueAttributes(request);
    const Ipp response(cupsDoRequest(http.get(), request, "/"));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return std::vector<Queue>{}; // a spooler without queues
        reason = LastError();
        return std::nullopt;
    }
    // Each printer is one group of attributes, groups separated by a separator attribute.
    std::vector<Queue> queues;
    ipp_t* group = ippNew();
    // Closes the current group and starts a fresh one. A group without a printer-name yields no
    // queue, so calling this on an empty group does no harm.
    const auto flush = [&] {
        if (ippGetCount(ippFindAttribute(group, "printer-name", IPP_TAG_NAME)) > 0)
            queues.push_back(QueueOf(group));
        ippDelete(group);
        group = ippNew();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a;
         a = ippNextAttribute(response.get())) {
        // Separators have no name, and attributes outside a printer group, such as the operation
        // attributes in front, belong to no queue. For two printers, the separator between them
        // stores the first.
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER || !ippGetName(a)) {
            flush();
            continue;
        }
        // The 0 asks for a full copy rather than a shared one, so a group can be deleted while the
        // response lives on.
        ippCopyAttribute(group, a, 0);
    }
    // The last printer need not be followed by a separator, so it is stored here.
    flush();
    ippDelete(group);
    std::sort(queues.begin(), queues.end(),
              [](const Queue& a, const Queue& b) { return a.name < b.name; });
    return queues;
}

std::string TextEncodingOf(const std::string& name) {
    Connection http;
    // The file is opened only once there is a connection, so the early return has nothing to
    // close.
    std::FILE* ppd = http ? std::tmpfile() : nullptr;
    if (!ppd)
        return {};
    std::string encoding;
    const std::string resource = "/printers/" + name + ".ppd";
    if (cupsGetFd(http.get(), resource.c_str(), fileno(ppd)) == HTTP_STATUS_OK) {
        // The download left the shared file position at its end; reading must start from the top.
        std::rewind(ppd);
        constexpr std::string_view kKey = "*DefaultPrinterEncoding:";
        char line[512];
        while (std::fgets(line, sizeof line, ppd)) {
            std::string_view text(line);
            if (!text.starts_with(kKey))
                continue;
            // "*DefaultPrinterEncoding: ISO-8859-1" followed by a line end leaves "ISO-8859-1"; a
            // value of blanks alone leaves the result empty.
            text.remove_prefix(kKey.size());
            const auto first = text.find_first_not_of(" \t");
            const auto last = text.find_last_not_of(" \t\r\n");
            if (first != std::string_view::npos && last != std::string_view::npos && last >= first)
                encoding = text.substr(first, last - first + 1);
            break;
        }
    }
    std::fclose(ppd);
    return encoding;
}

std::string DisplayName(const Queue& queue) {
    return queue.description.empty() ? queue.name : queue.description;
}

} // namespace lfb::cups
