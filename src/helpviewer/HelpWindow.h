#pragma once
// The help viewer's window: one help file at a time, one topic at a time, with the button
// row (Contents, Index, Back, the browse buttons when the file asks for them, and buttons the
// file creates with macros), the topic's fixed and scrolling regions, popups, the keyword
// index and the history that Back walks.
#include "helpfile/HelpModel.h"

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace lfb::helpview {

class HelpPopup;
class IndexPanel;

// Ids of the standard buttons, as macros name them.
inline constexpr const char* kContentsButton = "btn_contents";
inline constexpr const char* kIndexButton = "btn_search";
inline constexpr const char* kBackButton = "btn_back";
inline constexpr const char* kPreviousButton = "btn_previous";
inline constexpr const char* kNextButton = "btn_next";

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Makes the help file at `path` the shown file, reporting when it cannot be read. A file
    // already shown stays as it is; the caller then shows a topic.
    bool useFile(const std::string& path);
    // useFile(), then the file's contents.
    bool openFile(const std::string& path);
    // The viewer's own help on using help.
    void openBuiltInHelpOnHelp();

    bool showContents();
    // The topic of `keyword`; for an unknown keyword or one with several topics, the index.
    bool showKeyword(const std::string& keyword);
    bool showContext(std::string_view context);
    bool showTopicAt(std::uint32_t offset);
    void showIndex(const QString& typed = {});
    bool goBack();
    bool browsePrevious();
    bool browseNext();
    void runMacro(const std::string& macro);

    // The File menu: another help file chosen by the user, the shown topic on the printer
    // (through the printer seam), and the selection or else the whole topic to the clipboard.
    bool chooseFile();
    bool printTopic();
    void copyTopic();

    const help::HelpFile* file() const { return file_.get(); }
    const std::string& filePath() const { return path_; }
    const help::Topic* currentTopic() const { return current_; }
    bool indexShown() const;

    QTextBrowser* topicView() const { return topicView_; }
    QTextBrowser* fixedView() const { return fixedView_; }
    IndexPanel* indexPanel() const { return index_; }
    HelpPopup* popup() const { return popup_; }
    // The button of `id` (standard or created by the file), or nullptr.
    QPushButton* button(std::string_view id) const;

private:
    struct Place {
        std::string path;
        std::uint32_t offset;
        int scroll;
    };
    struct Button {
        std::string id;
        QPushButton* widget;
        std::string macro;
    };
    using FilePtr = std::shared_ptr<const help::HelpFile>;
    // A file as read, with the stamp that tells whether the file on disk has changed since.
    struct Loaded {
        FilePtr file;
        std::int64_t modified;
        std::uintmax_t size;
    };

    // The file at `path`, read again when it changed on disk (a help file just compiled).
    FilePtr load(const std::string& path);
    // Makes `file` the shown one; with `remember`, Back returns to the topic shown before.
    void setFile(FilePtr file, const std::string& path, bool remember);
    void rememberCurrent();
    void display(const help::Topic& topic, bool remember);
    void showTopicPage();
    void updateButtons();
    void activateHotspot(const help::Topic& topic, int index, bool fromPopup);
    const help::Topic* hotspotTarget(const help::HelpFile& file, const help::Hotspot& h) const;
    std::string resolveSibling(const std::string& name) const;
    bool isCurrentFile(const std::string& name) const;

    void createFileMenu();
    void updateFileMenu();
    void resetButtons();
    void addButton(const std::string& id, const QString& caption, const std::string& macro);
    Button* findButton(std::string_view id);
    void runCall(const std::string& name, const std::vector<std::string>& args);

    QHBoxLayout* buttonRow_;
    std::vector<Button> buttons_;
    QStackedWidget* pages_;
    QWidget* topicPage_;
    QTextBrowser* fixedView_;
    QWidget* fixedLine_;
    QTextBrowser* topicView_;
    IndexPanel* index_;
    HelpPopup* popup_;
    QAction* printAction_ = nullptr;
    QAction* copyAction_ = nullptr;

    std::map<std::string, Loaded> loaded_;
    FilePtr file_;
    std::string path_;
    const help::Topic* current_ = nullptr;
    std::vector<Place> history_;
    int macroDepth_ = 0;
};

// A topic's text, one paragraph a line, tabs kept: what Print Topic prints and Copy copies.
std::string topicText(const help::Topic& topic, std::string_view lineEnd);

} // namespace lfb::helpview
