#pragma once
// Printing to a spooler queue: PDF for every printer that takes it, plain text for text-only
// queues. The job is painted page by page into a temporary file and handed to the spooler
// only when the document ends; a cancelled job never reaches the queue.
#include "platform/PrinterDevice.h"
#include "platform/cups/CupsQueue.h"

#include <QPageLayout>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lfb {

struct QueueJobSettings {
    std::optional<QPageLayout> layout; // none: the queue's paper
    int resolution = 1200;             // dots per inch of the PDF
    std::vector<std::pair<std::string, std::string>> options; // copies, sides, the driver's own
};

// The printer for `queue`; nothing, with the spooler's reason shown, when the queue does not
// take jobs.
std::unique_ptr<PrinterDevice> MakeQueuePrinter(const cups::Queue& queue,
                                                const QueueJobSettings& settings = {});
// The same for the queue called `name`, asked of the spooler first.
std::unique_ptr<PrinterDevice> MakeQueuePrinter(const std::string& name,
                                                const QueueJobSettings& settings = {});

// Hands out the printer of one named queue while installed (for its lifetime), with no dialog.
class QueuePrinterProvider final : public PrinterProvider {
public:
    explicit QueuePrinterProvider(std::string queue);
    ~QueuePrinterProvider() override;
    std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                 const PrintRequest& request) override;

private:
    std::string queue_;
    PrinterProvider* previous_;
};

} // namespace lfb
