#pragma once
// The keyword index of a help file: a line where the user types a word, the keyword list
// that follows the typed prefix, and the topics of the chosen keyword.
#include "helpfile/HelpModel.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lfb::helpview {

class IndexPanel : public QWidget {
    Q_OBJECT
public:
    explicit IndexPanel(QWidget* parent = nullptr);

    // Lists the keywords of `file` (not owned; it must outlive its use here).
    void setFile(const help::HelpFile* file);
    // Puts `text` in the line, selects the keyword it leads to and, when that keyword is
    // exactly `text`, lists its topics.
    void start(const QString& text);

    QLineEdit* wordLine() const { return word_; }
    QListWidget* keywordList() const { return keywords_; }
    QListWidget* topicList() const { return topics_; }
    QPushButton* showTopicsButton() const { return showTopics_; }
    QPushButton* goToButton() const { return goTo_; }
    QPushButton* closeButton() const { return close_; }

signals:
    void topicChosen(std::uint32_t topicOffset);
    void closed();

private:
    void followTypedText(const QString& text);
    void listTopics();
    // Enter on a keyword, in the line or the list: its only topic is shown at once; several
    // are listed to choose from.
    void goToKeyword();
    void chooseTopic();

    const help::HelpFile* file_ = nullptr;
    QLineEdit* word_;
    QListWidget* keywords_;
    QListWidget* topics_;
    QLabel* topicsLabel_;
    QPushButton* showTopics_;
    QPushButton* goTo_;
    QPushButton* close_;
    bool followingText_ = false;
};

} // namespace lfb::helpview
