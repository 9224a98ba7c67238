#include "helpviewer/HelpWindow.h"

#include "helpfile/HelpFileReader.h"
#include "helpfile/Macro.h"
#include "platform/qt/AnsiText.h"
#include "helpviewer/BuiltInHelp.h"
#include "helpviewer/FixedRegionView.h"
#include "helpviewer/HelpFileLocator.h"
#include "helpviewer/HelpPopup.h"
#include "helpviewer/IndexPanel.h"
#include "helpviewer/TopicDocument.h"
#include "helpviewer/ViewerTexts.h"
#include "platform/Ui.h"
#include "messages/Messages.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>

namespace lfb::helpview {
namespace {

// A name or text from inside a help file (Windows-1252) as message text.
std::string HelpFileText(const std::string& text) {
    return MessageText(text, TextEncoding::Windows1252);
}

// An error about the help belongs over the help window once it is on the screen, not over
// the frame (the owner of the program's other boxes).
template <class... Args>
void HelpError(QWidget* help, const char* format, const Args&... args) {
    QWidget* const frame = ErrorOwner;
    if (help->isVisible())
        ErrorOwner = help;
    ShowError(format, args...);
    ErrorOwner = frame;
}

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 520;
// Macros that run macros (buttons, entry macros) stop nesting here.
constexpr int kMaxMacroDepth = 8;
constexpr int kTextMargin = 8;
// Below the hotspot, so the popup does not hide it.
constexpr int kPopupDrop = 18;

bool is(const std::string& name, const char* wanted) {
    return help::compareWithoutCase(name, wanted) == 0;
}

const std::string& arg(const std::vector<std::string>& args, std::size_t i) {
    static const std::string none;
    return i < args.size() ? args[i] : none;
}

void setUpTopicView(QTextBrowser* view, const char* name) {
    view->setObjectName(QString::fromLatin1(name));
    view->setOpenLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    view->document()->setDocumentMargin(kTextMargin);
    QPalette p = view->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    view->setPalette(p);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Help"));
    resize(kInitialWidth, kInitialHeight);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(central);
    bar->setObjectName(QStringLiteral("buttonBar"));
    buttonRow_ = new QHBoxLayout(bar);
    buttonRow_->setContentsMargins(4, 4, 4, 4);
    buttonRow_->setSpacing(2);
    buttonRow_->addStretch(1);
    layout->addWidget(bar);
    auto* barLine = new QFrame(central);
    barLine->setFrameShape(QFrame::HLine);
    barLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(barLine);

    pages_ = new QStackedWidget(central);
    topicPage_ = new QWidget(pages_);
    auto* topicLayout = new QVBoxLayout(topicPage_);
    topicLayout->setContentsMargins(0, 0, 0, 0);
    topicLayout->setSpacing(0);
    fixedView_ = new FixedRegionView(topicPage_);
    setUpTopicView(fixedView_, "fixedRegion");
    auto* fixedLine = new QFrame(topicPage_);
    fixedLine->setFrameShape(QFrame::HLine);
    fixedLine->setFrameShadow(QFrame::Plain);
    fixedLine_ = fixedLine;
    topicView_ = new QTextBrowser(topicPage_);
    setUpTopicView(topicView_, "topicRegion");
    topicLayout->addWidget(fixedView_);
    topicLayout->addWidget(fixedLine_);
    topicLayout->addWidget(topicView_, 1);
    pages_->addWidget(topicPage_);
    index_ = new IndexPanel(pages_);
    pages_->addWidget(index_);
    layout->addWidget(pages_, 1);
    setCentralWidget(central);

    popup_ = new HelpPopup(this);

    for (QTextBrowser* view : {fixedView_, topicView_})
        connect(view, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            const int hotspot = hotspotIndex(url);
            if (current_ && hotspot >= 0)
                activateHotspot(*current_, hotspot, false);
        });
    connect(
        popup_, &HelpPopup::hotspotActivated, this,
        [this](const help::Topic& topic, int hotspot) { activateHotspot(topic, hotspot, true); });
    connect(index_, &IndexPanel::topicChosen, this,
            [this](std::uint32_t offset) { showTopicAt(offset); });
    connect(index_, &IndexPanel::closed, this, &HelpWindow::showTopicPage);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), index_);
    connect(escape, &QShortcut::activated, this, &HelpWindow::showTopicPage);

    createFileMenu();
    resetButtons();
    updateFileMenu();
}

HelpWindow::~HelpWindow() = default;

// --- files ------------------------------------------------------------------------------

HelpWindow::FilePtr HelpWindow::load(const std::string& path) {
    std::error_code ec;
    const std::int64_t modified =
        std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (const auto it = loaded_.find(path);
        it != loaded_.end() && it->second.modified == modified && it->second.size == size)
        return it->second.file;
    auto file = std::make_shared<help::HelpFile>();
    std::string error;
    if (!help::readHelpFile(path, *file, error)) {
        HelpError(this, kCannotReadHelpFile, ShownPath(path), error);
        return nullptr;
    }
    loaded_[path] = Loaded{file, modified, size};
    return file;
}

bool HelpWindow::useFile(const std::string& path) {
    FilePtr file = load(path);
    if (!file)
        return false;
    if (file != file_)
        setFile(file, path, true);
    return true;
}

bool HelpWindow::openFile(const std::string& path) {
    return useFile(path) && showContents();
}

void HelpWindow::openBuiltInHelpOnHelp() {
    if (path_ != kBuiltInHelpName)
        setFile(FilePtr(&builtInHelpOnHelp(), [](const help::HelpFile*) {}), kBuiltInHelpName,
                true);
    showContents();
}

void HelpWindow::rememberCurrent() {
    if (current_)
        history_.push_back(
            Place{path_, current_->offset, topicView_->verticalScrollBar()->value()});
}

void HelpWindow::setFile(FilePtr file, const std::string& path, bool remember) {
    if (remember)
        rememberCurrent();
    popup_->hide();
    file_ = std::move(file);
    path_ = path;
    current_ = nullptr;
    fixedView_->document()->clear();
    topicView_->document()->clear();
    const std::string title = file_->windowTitle();
    setWindowTitle(title.empty() ? tr("Help") : AnsiToQString(title));
    index_->setFile(file_.get());
    resetButtons();
    for (const std::string& macro : file_->configMacros)
        runMacro(macro);
    updateButtons();
}

bool HelpWindow::isCurrentFile(const std::string& name) const {
    if (name.empty())
        return true;
    return help::compareWithoutCase(std::filesystem::path(name).filename().string(),
                                    std::filesystem::path(path_).filename().string()) == 0;
}

// A file named by a jump or macro: beside the shown file first.
std::string HelpWindow::resolveSibling(const std::string& name) const {
    const std::string file = name.substr(0, name.find('>'));
    std::vector<std::string> folders;
    if (path_ != kBuiltInHelpName)
        folders.push_back(std::filesystem::path(path_).parent_path().string());
    folders.push_back(std::filesystem::current_path().string());
    return locateHelpFile(file, folders).value_or(std::string());
}

// --- showing topics ---------------------------------------------------------------------

bool HelpWindow::showContents() {
    const help::Topic* contents = file_ ? file_->contentsTopic() : nullptr;
    if (!contents) {
        HelpError(this, kNoSuchTopic);
        return false;
    }
    display(*contents, true);
    return true;
}

bool HelpWindow::showKeyword(const std::string& keyword) {
    if (!file_)
        return false;
    const help::Keyword* k = file_->findKeyword(keyword);
    if (k) {
        const std::vector<const help::Topic*> topics = file_->topicsOf(*k);
        if (topics.size() == 1) {
            display(*topics.front(), true);
            return true;
        }
    }
    showIndex(AnsiToQString(keyword));
    return true;
}

bool HelpWindow::showContext(std::string_view context) {
    const help::Topic* t = file_ ? file_->topicByContext(context) : nullptr;
    if (!t) {
        HelpError(this, kNoSuchTopic);
        return false;
    }
    display(*t, true);
    return true;
}

bool HelpWindow::showTopicAt(std::uint32_t offset) {
    const help::Topic* t = file_ ? file_->topicAt(offset) : nullptr;
    if (!t) {
        HelpError(this, kNoSuchTopic);
        return false;
    }
    display(*t, true);
    return true;
}

void HelpWindow::display(const help::Topic& topic, bool remember) {
    popup_->hide();
    if (remember && current_ != &topic)
        rememberCurrent();
    current_ = &topic;
    const bool fixed = hasNonScrollingRegion(topic);
    renderTopic(*file_, topic, fixed ? Region::NonScrolling : Region::All, *fixedView_->document());
    renderTopic(*file_, topic, fixed ? Region::Scrolling : Region::All, *topicView_->document());
    if (!fixed)
        fixedView_->document()->clear();
    fixedView_->setVisible(fixed);
    fixedLine_->setVisible(fixed);
    // The cursor stays where rendering left it, at the end; a view shown later scrolls to
    // keep it visible. A topic opens at its top.
    for (QTextBrowser* view : {fixedView_, topicView_})
        view->moveCursor(QTextCursor::Start);
    topicView_->verticalScrollBar()->setValue(0);
    showTopicPage();
    for (const std::string& macro : topic.entryMacros)
        runMacro(macro);
    updateButtons();
}

void HelpWindow::showTopicPage() {
    pages_->setCurrentWidget(topicPage_);
    topicView_->setFocus();
}

void HelpWindow::showIndex(const QString& typed) {
    if (!file_)
        return;
    popup_->hide();
    pages_->setCurrentWidget(index_);
    index_->start(typed);
}

bool HelpWindow::indexShown() const {
    return pages_->currentWidget() == index_;
}

bool HelpWindow::goBack() {
    if (history_.empty())
        return false;
    const Place place = history_.back();
    history_.pop_back();
    if (place.path != path_) {
        FilePtr file = place.path == kBuiltInHelpName
                           ? FilePtr(&builtInHelpOnHelp(), [](const help::HelpFile*) {})
                           : load(place.path);
        if (!file)
            return false;
        setFile(file, place.path, false);
    }
    const help::Topic* t = file_->topicAt(place.offset);
    if (!t)
        return false;
    display(*t, false);
    topicView_->verticalScrollBar()->setValue(place.scroll);
    return true;
}

bool HelpWindow::browsePrevious() {
    const help::Topic* t = current_ ? file_->topicAt(current_->browsePrev) : nullptr;
    if (!t)
        return false;
    display(*t, true);
    return true;
}

bool HelpWindow::browseNext() {
    const help::Topic* t = current_ ? file_->topicAt(current_->browseNext) : nullptr;
    if (!t)
        return false;
    display(*t, true);
    return true;
}

const help::Topic* HelpWindow::hotspotTarget(const help::HelpFile& file,
                                             const help::Hotspot& h) const {
    return h.targetIsOffset ? file.topicAt(h.target) : file.topicByHash(h.target);
}

void HelpWindow::activateHotspot(const help::Topic& topic, int index, bool fromPopup) {
    if (index < 0 || static_cast<std::size_t>(index) >= topic.hotspots.size())
        return;
    const help::Hotspot h = topic.hotspots[static_cast<std::size_t>(index)];
    if (h.kind == help::Hotspot::Kind::Macro) {
        popup_->hide();
        runMacro(h.macro);
        return;
    }
    FilePtr file = file_;
    std::string path = path_;
    if (!h.externalFile.empty() && !isCurrentFile(h.externalFile)) {
        path = resolveSibling(h.externalFile);
        if (path.empty()) {
            HelpError(this, kCannotFindHelpFile, HelpFileText(h.externalFile));
            return;
        }
        file = load(path);
        if (!file)
            return;
    }
    const help::Topic* target = hotspotTarget(*file, h);
    if (!target) {
        HelpError(this, kNoSuchTopic);
        return;
    }
    if (h.kind == help::Hotspot::Kind::Popup) {
        QTextBrowser* source = fromPopup ? popup_->view() : topicView_;
        QPoint where = QCursor::pos();
        if (!source->viewport()->rect().contains(source->viewport()->mapFromGlobal(where)))
            where = source->viewport()->mapToGlobal(source->cursorRect().bottomLeft());
        popup_->showTopic(*file, *target, where + QPoint(0, kPopupDrop));
        return;
    }
    popup_->hide();
    if (file != file_)
        setFile(file, path, true);
    display(*target, true);
}

// --- buttons and macros -----------------------------------------------------------------

void HelpWindow::resetButtons() {
    for (Button& b : buttons_)
        delete b.widget;
    buttons_.clear();
    addButton(kContentsButton, tr("&Contents"), "Contents()");
    addButton(kIndexButton, tr("&Index"), "Search()");
    addButton(kBackButton, tr("&Back"), "Back()");
    // The browse buttons and the file's own buttons follow in the order its macros make them.
}

void HelpWindow::addButton(const std::string& id, const QString& caption,
                           const std::string& macro) {
    if (Button* existing = findButton(id)) {
        existing->widget->setText(caption);
        existing->macro = macro;
        return;
    }
    auto* widget = new QPushButton(caption);
    widget->setObjectName(AnsiToQString(id));
    widget->setFocusPolicy(Qt::TabFocus);
    // Before the stretch that closes the row.
    buttonRow_->insertWidget(buttonRow_->count() - 1, widget);
    buttons_.push_back(Button{id, widget, macro});
    connect(widget, &QPushButton::clicked, this, [this, id] {
        if (Button* b = findButton(id))
            runMacro(std::string(b->macro));
    });
}

HelpWindow::Button* HelpWindow::findButton(std::string_view id) {
    for (Button& b : buttons_)
        if (help::compareWithoutCase(b.id, id) == 0)
            return &b;
    return nullptr;
}

QPushButton* HelpWindow::button(std::string_view id) const {
    for (const Button& b : buttons_)
        if (help::compareWithoutCase(b.id, id) == 0)
            return b.widget;
    return nullptr;
}

void HelpWindow::updateButtons() {
    updateFileMenu();
    const bool haveFile = file_ != nullptr;
    if (Button* b = findButton(kContentsButton))
        b->widget->setEnabled(haveFile);
    if (Button* b = findButton(kIndexButton))
        b->widget->setEnabled(haveFile && !file_->keywords.empty());
    if (Button* b = findButton(kBackButton))
        b->widget->setEnabled(!history_.empty());
    if (Button* b = findButton(kPreviousButton))
        b->widget->setEnabled(current_ && file_->topicAt(current_->browsePrev));
    if (Button* b = findButton(kNextButton))
        b->widget->setEnabled(current_ && file_->topicAt(current_->browseNext));
}

void HelpWindow::runMacro(const std::string& macro) {
    if (macroDepth_ >= kMaxMacroDepth)
        return;
    ++macroDepth_;
    for (const help::MacroCall& call : help::parseMacros(macro))
        runCall(call.name, call.args);
    --macroDepth_;
}

void HelpWindow::runCall(const std::string& name, const std::vector<std::string>& args) {
    const std::string& a0 = arg(args, 0);
    const std::string& a1 = arg(args, 1);
    // A macro that names another file opens it first.
    auto inFile = [this](const std::string& file) {
        if (isCurrentFile(file))
            return true;
        const std::string path = resolveSibling(file);
        if (path.empty()) {
            HelpError(this, kCannotFindHelpFile, HelpFileText(file));
            return false;
        }
        FilePtr f = load(path);
        if (!f)
            return false;
        setFile(f, path, true);
        return true;
    };

    if (is(name, "Contents") || is(name, "JumpContents")) {
        if (inFile(is(name, "Contents") ? std::string() : a0))
            showContents();
    } else if (is(name, "JumpId")) {
        if (inFile(a0))
            showContext(a1);
    } else if (is(name, "JumpHash")) {
        const auto hash = static_cast<std::uint32_t>(std::strtoul(a1.c_str(), nullptr, 0));
        if (inFile(a0)) {
            if (const help::Topic* t = file_->topicByHash(hash))
                display(*t, true);
            else
                HelpError(this, kNoSuchTopic);
        }
    } else if (is(name, "JumpKeyword")) {
        if (inFile(a0))
            showKeyword(a1);
    } else if (is(name, "PopupId")) {
        const help::Topic* t = isCurrentFile(a0) && file_ ? file_->topicByContext(a1) : nullptr;
        if (t)
            popup_->showTopic(*file_, *t, QCursor::pos() + QPoint(0, kPopupDrop));
        else
            HelpError(this, kNoSuchTopic);
    } else if (is(name, "Back")) {
        goBack();
    } else if (is(name, "Prev")) {
        browsePrevious();
    } else if (is(name, "Next")) {
        browseNext();
    } else if (is(name, "Search")) {
        showIndex();
    } else if (is(name, "HelpOn")) {
        openBuiltInHelpOnHelp();
    } else if (is(name, "Exit")) {
        close();
    } else if (is(name, "About")) {
        const std::string title = file_ ? file_->title : std::string();
        const std::string text =
            file_ && !file_->copyright.empty() ? title + "\n\n" + file_->copyright : title;
        ui().messageBox(this, "About " + HelpFileText(title), HelpFileText(text),
                        box::Information);
    } else if (is(name, "BrowseButtons")) {
        addButton(kPreviousButton, tr("&<<"), "Prev()");
        addButton(kNextButton, tr("&>>"), "Next()");
    } else if (is(name, "CreateButton")) {
        addButton(a0, AnsiToQString(a1), arg(args, 2));
    } else if (is(name, "DestroyButton")) {
        for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
            if (help::compareWithoutCase(it->id, a0) == 0) {
                it->widget->deleteLater();
                buttons_.erase(it);
                break;
            }
    } else if (is(name, "DisableButton") || is(name, "EnableButton")) {
        if (Button* b = findButton(a0))
            b->widget->setEnabled(is(name, "EnableButton"));
    } else if (is(name, "ChangeButtonBinding") || is(name, "ChangeEnable")) {
        if (Button* b = findButton(a0)) {
            b->macro = a1;
            if (is(name, "ChangeEnable"))
                b->widget->setEnabled(true);
        }
    }
    // Other macros (menus, bookmarks, external programs) have no part in this viewer.
}

} // namespace lfb::helpview
