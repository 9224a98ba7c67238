// The topic list of an Organizer with 10,000 topics, and a drop of 1,000 topics onto another
// notebook, each beside its floor:
// - filling the list, laid out and drawn, against a plain QListView given the same strings
//   through a QStringListModel;
// - scrolling through the whole list a page at a time, drawing every page, against a plain
//   QListView of the same viewport size whose delegate draws what the topic list draws (a
//   picture, the text at a point in the same font, a selected line inverted);
// - the drop against copying the same 1,000 work files with plain POSIX calls.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchNotebook.h"
#include "RatioReporter.h"

#include "organizer/Organizer.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtUi.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace lfb::bench {
namespace {

constexpr int kRepetitions = 11;
constexpr std::size_t kDroppedTopics = 1000;
constexpr QSize kListWindow{480, 380};
constexpr int kScrollPages = 100;

struct Data {
    BenchFolder folder;
    std::vector<std::string> names; // 10,000 names in list order
    QStringList texts;              // the same, as the widgets show them
    std::unique_ptr<TOrganizer> source;
    std::vector<std::string> sourcePaths;

    Data() {
        for (std::size_t i = 0; i < kBenchTopics; ++i)
            names.push_back(BenchTopicName(i));
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return NameLess(a, b); });
        for (const std::string& name : names)
            texts.push_back(AnsiToQString(name));

        // The notebook the topics are dragged from: 1,000 topics of 4 KB, all selected.
        const std::string notebook = folder.file("SOURCE.LFB");
        WriteBenchNotebook(notebook, kDroppedTopics);
        source = std::make_unique<TOrganizer>(notebook, NewWorkDir(), nullptr, notebook);
        Show(source.get());
        source->LoadOnFirstPaint();
        if (source->TopicList()->Count() != static_cast<int>(kDroppedTopics))
            std::abort();
        source->TopicList()->selectAll();
        for (const std::string& name : source->TopicList()->SelectedNames())
            sourcePaths.push_back(source->Book().topics.WorkPathOf(name).value());
    }

    std::string NewWorkDir() const {
        std::string dir = folder.file(kWorkDirTemplate);
        ApplyUniqueName(dir);
        if (::mkdir(dir.c_str(), 0700) != 0)
            std::abort();
        return dir;
    }

    static void Show(QWidget* w) {
        w->resize(kListWindow);
        w->show();
        QCoreApplication::processEvents();
    }
};

Data& data() {
    static Data d;
    return d;
}

// Lets the pending layout and paints happen.
void Settle() {
    QCoreApplication::processEvents();
}

std::unique_ptr<TOrganizer> ShownReceiver() {
    auto organizer =
        std::make_unique<TOrganizer>("Untitled", data().NewWorkDir(), nullptr, "Untitled");
    Data::Show(organizer.get());
    organizer->LoadOnFirstPaint();
    return organizer;
}

// --- Filling and scrolling -----------------------------------------------------------------

void BM_FillTopicList(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto organizer = ShownReceiver();
        std::vector<std::string> names = data().names; // as the dictionary hands them over
        state.ResumeTiming();
        // As the Organizer fills its list after reading its notebook.
        organizer->TopicList()->AddNames(std::move(names));
        organizer->TopicList()->Select(0);
        Settle();
        state.PauseTiming();
        organizer.reset();
        state.ResumeTiming();
    }
}

void BM_FloorFillListView(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QListView>();
        auto* model = new QStringListModel(view.get());
        view->setModel(model);
        view->setUniformItemSizes(true);
        Data::Show(view.get());
        state.ResumeTiming();
        model->setStringList(data().texts);
        view->setCurrentIndex(model->index(0, 0));
        Settle();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// Pages down through the whole list, drawing each page.
void ScrollThrough(QAbstractItemView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    const int step = std::max(1, bar->maximum() / kScrollPages);
    for (int value = 0; value <= bar->maximum(); value += step) {
        bar->setValue(value);
        view->viewport()->repaint();
    }
}

void BM_ScrollTopicList(benchmark::State& state) {
    auto organizer = ShownReceiver();
    organizer->TopicList()->AddNames(data().names);
    organizer->TopicList()->Select(0);
    Settle();
    for (auto _ : state)
        ScrollThrough(organizer->TopicList());
}

// Draws each line as the topic list's delegate does, with nothing looked up for it: the base,
// one picture, the text at a point, and the inversion of a selected line.
class FloorLineDelegate final : public QAbstractItemDelegate {
public:
    FloorLineDelegate(QObject* parent, QFont font, int lineHeight)
        : QAbstractItemDelegate(parent), font_(std::move(font)), lineHeight_(lineHeight),
          picture_(TBitmapListBox::kPictureWidth, TBitmapListBox::kPictureHeight) {
        picture_.fill(Qt::darkBlue);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect line = option.rect;
        painter->fillRect(line, option.palette.base());
        painter->drawPixmap(line.topLeft(), picture_);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(font_);
        const QFontMetrics& metrics = option.fontMetrics;
        const int baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPoint(line.left() + TBitmapListBox::kTextOffset, baseline),
                          index.data().toString());
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_Difference);
            painter->fillRect(line, Qt::white);
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), lineHeight_};
    }

private:
    QFont font_;
    int lineHeight_;
    QPixmap picture_;
};

void BM_FloorScrollListView(benchmark::State& state) {
    // The topic list's own viewport size, line height and font.
    auto organizer = ShownReceiver();
    const TTopicListBox* list = organizer->TopicList();
    const QSize viewport = list->viewport()->size();
    QListView view;
    auto* model = new QStringListModel(data().texts, &view);
    view.setModel(model);
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view.setItemDelegate(new FloorLineDelegate(&view, list->LineFont(), list->LineHeight()));
    view.setCurrentIndex(model->index(0, 0));
    Data::Show(&view);
    view.resize(view.size() + viewport - view.viewport()->size());
    Settle();
    if (view.viewport()->size() != viewport)
        state.SkipWithError("the viewports differ in size");
    organizer.reset();
    for (auto _ : state)
        ScrollThrough(&view);
}

// --- Dropping ------------------------------------------------------------------------------

void BM_DropTopics(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto receiver = ShownReceiver();
        state.ResumeTiming();
        receiver->DropTopics(*data().source->TopicList());
        state.PauseTiming();
        if (receiver->TopicList()->Count() != static_cast<int>(kDroppedTopics))
            state.SkipWithError("not every topic arrived");
        receiver.reset();
        state.ResumeTiming();
    }
}

bool CopyFile(const std::string& from, const std::string& to, char* buf, std::size_t size) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t n; ok && (n = ::read(in, buf, size)) > 0;)
        ok = ::write(out, buf, static_cast<std::size_t>(n)) == n;
    ::close(in);
    return ::close(out) == 0 && ok;
}

void BM_FloorCopyFiles(benchmark::State& state) {
    std::vector<char> buf(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = data().NewWorkDir();
        std::vector<std::string> targets;
        for (std::size_t i = 0; i < kDroppedTopics; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/N%07zu", i);
            targets.push_back(dir + name);
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < kDroppedTopics; ++i)
            if (!CopyFile(data().sourcePaths[i], targets[i], buf.data(), buf.size()))
                state.SkipWithError("copy failed");
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}

#define LFB_BENCH(fn)                                                                              \
    BENCHMARK(fn)                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(kRepetitions)

LFB_BENCH(BM_FillTopicList);
LFB_BENCH(BM_FloorFillListView);
LFB_BENCH(BM_ScrollTopicList);
LFB_BENCH(BM_FloorScrollListView);
LFB_BENCH(BM_DropTopics);
LFB_BENCH(BM_FloorCopyFiles);

} // namespace
} // namespace lfb::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lfb::ApplyDialogLook(app); // the program's style and colours
    lfb::QtUi ui;              // pending paints are flushed as in the program
    lfb::bench::RunWithRatios(argc, argv,
                              {
                                  {"BM_FillTopicList", "BM_FloorFillListView"},
                                  {"BM_ScrollTopicList", "BM_FloorScrollListView"},
                                  {"BM_DropTopics", "BM_FloorCopyFiles"},
                              },
                              [] { lfb::bench::data(); });
    lfb::bench::data().source.reset(); // while the application still exists
    return 0;
}
