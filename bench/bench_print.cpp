// Printing a notebook into a PDF (lfb print --pdf, and Print All Topics with "Print to File
// (PDF)") beside its floor: a plain QPdfWriter program that reads the same work files and
// draws the same lines on the same pages (header, rule, bold topic names, body lines, footer
// and page number), with none of the print job's measuring, breaking or bookkeeping. The
// windowed program's printing is the same with events handled after each page (Pumping).
// Sizes: 250 and 1,000 topics of 64 lines (about one page each).
#include "BenchNotebook.h"
#include "Floor.h"
#include "RatioReporter.h"

#include "platform/qt/AnsiText.h"
#include "printing/PageGeometry.h"
#include "printing/PdfPrinting.h"
#include "printing/PrintStatus.h"
#include "printing/Printout.h"
#include "printing/TopicSource.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>

namespace lfb::bench {
namespace {

// Dots per inch on both axes of the floor's writer. The page geometry and the font's pixel size
// below both derive from it, so they have to use this one value.
constexpr int kResolution = 1200;

// The work files sit inside `folder`, so a Data must live as long as anything still reads the
// paths in `topics`.
struct Data {
    BenchFolder folder;
    std::vector<std::pair<std::string, std::string>> topics; // name, work file
    explicit Data(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string path = NumberedPath(folder.path().string(), i);
            // The temporary stream is closed at the end of this statement, so each file is flushed
            // before the next is made and only one is open at a time.
            std::ofstream(path, std::ios::binary) << BenchWorkFileBytes(i);
            topics.emplace_back(BenchTopicName(i), path);
        }
    }
};

Data& data(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<Data>> made;
    // Indexing inserts a null pointer for a count not seen before; the test below then builds the
    // files once, and later calls reuse them.
    auto& d = made[count];
    if (!d)
        d = std::make_unique<Data>(count);
    return *d;
}

void BM_PrintToPdf(benchmark::State& state, std::size_t count) {
    Data& d = data(count);
    // Built before the loop, so its cost stays out of the timing. It serves both as the source of
    // texts and as the list of names to print.
    const TopicFileList topics(d.topics);
    const std::string pdf = d.folder.file("print.pdf");
    for (auto _ : state)
        if (!PrintTopicsToPdf(pdf, "Bench notebook", "Bench notebook", topics, topics.names(),
                              false))
            state.SkipWithError("printing failed");
}

// As the windowed program prints: the status display handles the application's events after
// every page (so that Cancel can be pressed).
class PumpingStatus final : public PrintStatusFactory, public PrintStatusView {
public:
    // Installing returns the factory that was active, and the destructor puts that one back. The
    // object must therefore outlive the printing, and nested ones must end in reverse order.
    PumpingStatus() : previous_(installPrintStatusFactory(this)) {}
    ~PumpingStatus() override { installPrintStatusFactory(previous_); }
    // The caller owns and destroys the view it gets, so it receives a separate Forward and not
    // this object, which lives on the benchmark's stack.
    std::unique_ptr<PrintStatusView> create(QWidget*) override {
        return std::make_unique<Forward>();
    }
    void setPageLine(const std::string&) override {}
    void setPrinterLine(const std::string&) override {}
    void pumpEvents() override {}

private:
    struct Forward final : PrintStatusView {
        void setPageLine(const std::string&) override {}
        void setPrinterLine(const std::string&) override {}
        // Handles the events already pending and returns without waiting for more, so an idle
        // queue costs little.
        void pumpEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    };
    PrintStatusFactory* previous_;
};

void BM_PrintToPdfPumping(benchmark::State& state, std::size_t count) {
    // Installed before the timed loop starts and restored after it ends, so neither step is
    // measured.
    const PumpingStatus status;
    BM_PrintToPdf(state, count);
}

// The same pages drawn straight onto a QPdfWriter.
void BM_FloorQPdfWriter(benchmark::State& state, std::size_t count) {
    Data& d = data(count);
    const std::string pdf = d.folder.file("floor.pdf");
    for (auto _ : state) {
        QPdfWriter writer(PathToQString(pdf));
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QFont normal(QString::fromLatin1(kPrintFontFace));
        normal.setStyleHint(QFont::TypeWriter);
        // Multiplying first keeps the precision: kResolution / 72 alone would truncate to 16,
        // while 10 points, for instance, give 12000 / 72 = 166 pixels.
        normal.setPixelSize(kPrintFontPoints * kResolution / 72);
        QFont bold = normal;
        bold.setWeight(QFont::Bold);
        bold.setUnderline(true);
        // Measured against the writer, after its resolution is set, so that heights and widths
        // come out in the units the painter draws in.
        const QFontMetrics fm(normal, &writer);
        // A negative leading counts as 0, so lines never sit closer than the font's height.
        const int line = fm.height() + std::max(0, fm.leading());
        const PageGeometry g = ComputePageGeometry(kResolution, kResolution, writer.width(),
                                                   writer.height(), line, false);
        const QString header = QStringLiteral("Bench notebook");
        const QString rule(75, QLatin1Char('_'));
        QPainter painter(&writer);
        int page = 1, y = g.firstLineY;
        QString footer;
        const auto pageTop = [&] {
            painter.setFont(normal);
            painter.drawText(QRect(g.headerLeft, g.headerTop, g.rightLimit - g.headerLeft, line),
                             Qt::AlignHCenter | Qt::AlignTop, header);
            // Text drawn at a point is placed by its baseline, so the ascent is added to turn the
            // top of a line into that baseline.
            painter.drawText(g.leftMargin, g.bodyTop + fm.ascent(), rule);
        };
        // Completes the page being left before starting the next: rule, footer and number must be
        // drawn before writer.newPage(), after which the painter draws on the new page.
        const auto newPage = [&] {
            painter.setFont(normal);
            painter.drawText(g.lowerRuleX, g.lowerRuleY + fm.ascent(), rule);
            painter.drawText(g.footerX, g.footerY + fm.ascent(), footer);
            // Placed by the width of "Page 999", so the number starts at the same x on every page.
            painter.drawText(g.rightLimit - fm.horizontalAdvance(QStringLiteral("Page 999")),
                             g.footerY + fm.ascent(), QStringLiteral("Page %1").arg(page));
            writer.newPage();
            ++page;
            y = g.firstLineY;
            pageTop();
        };
        pageTop();
        for (const auto& [name, path] : d.topics) {
            if (y + 6 * line > g.lastLineY)
                newPage();
            // Set after the check above, so a page closed there still carries the name of the
            // topic before.
            footer = AnsiToQString(name);
            // The font is chosen after a possible page change, because pageTop() leaves the normal
            // one set.
            painter.setFont(bold);
            painter.drawText(g.leftMargin, y + fm.ascent(), footer);
            painter.setFont(normal);
            y += 3 * line;
            const std::optional<std::string> text = ReadTextMode(path, 39999);
            // A file that could not be read counts as empty text, leaving just the heading. The
            // view points into `text`, which lives until the end of this topic.
            std::string_view rest = text ? std::string_view(*text) : std::string_view();
            while (!rest.empty()) {
                const std::size_t lf = rest.find('\n');
                const std::string_view one = rest.substr(0, lf);
                // Drops the line and its line feed. "a\n\nb\n" gives "a", an empty line and "b",
                // with no extra line after the last feed.
                rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
                if (y > g.lastLineY)
                    newPage();
                painter.drawText(g.leftMargin, y + fm.ascent(), AnsiToQString(one));
                y += line;
            }
            // The gap may run past the page's end; the check at the next topic then starts a new
            // page.
            y += 3 * line;
        }
        painter.end();
    }
}

// The second argument becomes the name's suffix, as in BM_PrintToPdf/250, which the pairs in main
// must match exactly.
BENCHMARK_CAPTURE(BM_PrintToPdf, 250, 250)->Apply(TimedOnce);
BENCHMARK_CAPTURE(BM_PrintToPdf, 1000, 1000)->Apply(TimedOnce);
BENCHMARK_CAPTURE(BM_PrintToPdfPumping, 1000, 1000)->Apply(TimedOnce);
BENCHMARK_CAPTURE(BM_FloorQPdfWriter, 250, 250)->Apply(TimedOnce);
BENCHMARK_CAPTURE(BM_FloorQPdfWriter, 1000, 1000)->Apply(TimedOnce);

} // namespace
} // namespace lfb::bench

// The platform variable is set before the application object reads it, and the final 0 leaves a
// value from the environment in place.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt sees just the program name, so the benchmark options in argv stay for RunWithRatios. The
    // application keeps a reference to this variable, which must outlive it.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_PrintToPdf/250", "BM_FloorQPdfWriter/250"},
                                  {"BM_PrintToPdf/1000", "BM_FloorQPdfWriter/1000"},
                                  {"BM_PrintToPdfPumping/1000", "BM_FloorQPdfWriter/1000"},
                              },
                              [] {
                                  // data() writes a set on its first call, so once this has run
                                  // the benchmarks find their files in place.
                                  lfb::bench::data(250);
                                  lfb::bench::data(1000);
                              });
    return 0;
}
