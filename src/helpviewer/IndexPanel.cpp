/*
 * Lets the user find a topic by keyword: typed text moves the selection in the keyword list, the
 * selected keyword's topics fill a second list, and the chosen topic leaves as an offset in the
 * topicChosen signal. Until setFile() supplies a file there is nothing to follow or list. Row
 * numbers of the keyword list double as indexes into the file's keywords, so the two must keep the
 * same order.
 */
#include "helpviewer/IndexPanel.h"

#include "platform/qt/AnsiText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace lfb::helpview {
namespace {

constexpr int kOffsetRole = Qt::UserRole;

} // namespace

IndexPanel::IndexPanel(QWidget* parent) : QWidget(parent) {
    auto* wordLabel =
        new QLabel(tr("Type a &word, or select one from the list. Then choose Show Topics."), this);
    word_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("indexWord"));
    wordLabel->setBuddy(word_);
    keywords_ = new QListWidget(this);
    keywords_->setObjectName(QStringLiteral("indexKeywords"));
    topicsLabel_ = new QLabel(tr("Select a &topic, then choose Go To."), this);
    topics_ = new QListWidget(this);
    topics_->setObjectName(QStringLiteral("indexTopics"));
    topicsLabel_->setBuddy(topics_);
    showTopics_ = new QPushButton(tr("&Show Topics"), this);
    goTo_ = new QPushButton(tr("&Go To"), this);
    close_ = new QPushButton(tr("Cl&ose"), this);
    goTo_->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(wordLabel, 0, 0, 1, 2);
    grid->addWidget(word_, 1, 0);
    grid->addWidget(showTopics_, 1, 1);
    grid->addWidget(keywords_, 2, 0);
    grid->addWidget(close_, 2, 1, Qt::AlignTop);
    grid->addWidget(topicsLabel_, 3, 0, 1, 2);
    grid->addWidget(topics_, 4, 0);
    grid->addWidget(goTo_, 4, 1, Qt::AlignTop);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(4, 1);

    // textEdited comes from the user's typing only, not from setText(), so the text that code puts
    // in the line does not start another search.
    connect(word_, &QLineEdit::textEdited, this, &IndexPanel::followTypedText);
    connect(word_, &QLineEdit::returnPressed, this, &IndexPanel::goToKeyword);
    connect(keywords_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The keyword is copied to the line only when the user moved the selection; row -1 means
        // none is selected. The listed topics belong to the keyword left behind, so they go in
        // either case.
        if (!followingText_ && row >= 0)
            word_->setText(keywords_->item(row)->text());
        topics_->clear();
        goTo_->setEnabled(false);
    });
    connect(keywords_, &QListWidget::itemActivated, this, &IndexPanel::goToKeyword);
    connect(showTopics_, &QPushButton::clicked, this, &IndexPanel::listTopics);
    connect(topics_, &QListWidget::itemActivated, this, &IndexPanel::chooseTopic);
    connect(goTo_, &QPushButton::clicked, this, &IndexPanel::chooseTopic);
    connect(close_, &QPushButton::clicked, this, &IndexPanel::closed);
}

void IndexPanel::setFile(const help::HelpFile* file) {
    file_ = file;
    // With the list's signals blocked the row handler does not run, so the topics and the Go To
    // button are reset here by hand.
    const QSignalBlocker block(keywords_);
    keywords_->clear();
    topics_->clear();
    goTo_->setEnabled(false);
    word_->clear();
    if (!file_)
        return;
    for (const help::Keyword& k : file_->keywords)
        keywords_->addItem(AnsiToQString(k.text));
}

void IndexPanel::start(const QString& text) {
    word_->setText(text);
    followTypedText(text);
    const int row = keywords_->currentRow();
    if (file_ && row >= 0 &&
        help::compareWithoutCase(file_->keywords[static_cast<std::size_t>(row)].text,
                                 QStringToAnsi(text)) == 0)
        listTopics();
    word_->selectAll();
    if (topics_->count() == 0)
        word_->setFocus();
}

// The list follows what is typed: the first keyword at or after the typed text.
void IndexPanel::followTypedText(const QString& text) {
    if (!file_ || file_->keywords.empty())
        return;
    const std::size_t position = file_->keywordPosition(QStringToAnsi(text));
    // Text sorting after the last keyword can give a position one past the end: with 5 keywords,
    // position 5 becomes row 4. The empty check above keeps size() - 1 from wrapping.
    const int row = static_cast<int>(std::min(position, file_->keywords.size() - 1));
    // The row handler runs inside setCurrentRow(); without the flag it would replace a half-typed
    // word with the whole keyword.
    followingText_ = true;
    keywords_->setCurrentRow(row);
    keywords_->scrollToItem(keywords_->item(row), QAbstractItemView::PositionAtTop);
    followingText_ = false;
}

void IndexPanel::listTopics() {
    topics_->clear();
    goTo_->setEnabled(false);
    const int row = keywords_->currentRow();
    if (!file_ || row < 0)
        return;
    for (const help::Topic* t : file_->topicsOf(file_->keywords[static_cast<std::size_t>(row)])) {
        auto* item = new QListWidgetItem(AnsiToQString(t->title), topics_);
        item->setData(kOffsetRole, t->offset);
    }
    if (topics_->count() > 0) {
        topics_->setCurrentRow(0);
        goTo_->setEnabled(true);
        goTo_->setDefault(true);
        // The keyboard goes to the choice, where Enter goes to the selected topic.
        topics_->setFocus();
    }
}

void IndexPanel::goToKeyword() {
    listTopics();
    // With no topic or several, the panel stays as listTopics() left it.
    if (topics_->count() == 1)
        chooseTopic();
}

void IndexPanel::chooseTopic() {
    const QListWidgetItem* item = topics_->currentItem();
    if (item)
        emit topicChosen(item->data(kOffsetRole).toUInt());
}

} // namespace lfb::helpview
