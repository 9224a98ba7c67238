/*
 * Searches topics for a text in short timer-driven slices and lists the matching lines. Start
 * drops the old search and its results, takes the pattern and case choice from the fields and
 * starts the timer; each tick calls RunSlice, which appends to results_ and to the list in the
 * same order until the search has no more. That shared order lets a chosen row serve as an index
 * into results_.
 */
#include "links/qt/FindInTopicsDialog.h"

#include "platform/qt/AnsiText.h"
#include "platform/qt/StorableText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lfb {

namespace {

QStringList Row(const TopicMatch& m, TextEncoding encoding) {
    return {StoredTextToQString(m.topic, encoding), QString::number(m.line + 1),
            StoredTextToQString(m.lineText, encoding)};
}

QString Counted(std::size_t n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1StringView(n == 1 ? one : many);
}

} // namespace

FindInTopicsDialog::FindInTopicsDialog(QWidget* owner, TextsFactory texts, const std::string& text,
                                       bool caseSensitive, int limit, TextEncoding encoding)
    : TopicPlacesDialog(owner, QStringLiteral("Find in Topics"), QString(),
                        {QStringLiteral("Topic"), QStringLiteral("Line"), QStringLiteral("Text")}),
      makeTexts_(std::move(texts)), encoding_(encoding), text_(new QLineEdit(this)),
      case_(new QCheckBox(QStringLiteral("Case &Sensitive"), this)),
      find_(new QPushButton(QStringLiteral("&Find"), this)) {
    setObjectName(QStringLiteral("FindInTopicsDialog"));
    MakeStorableField(text_, encoding, limit, text);
    text_->selectAll();
    case_->setChecked(caseSensitive);
    find_->setDefault(true);

    auto* label = new QLabel(QStringLiteral("Search &for:"), this);
    label->setBuddy(text_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(text_, 1);
    row->addWidget(case_);
    row->addWidget(find_);
    // The cast holds because the base constructor installs a QVBoxLayout; index 0 puts the search
    // row above the caption.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
    // From the text, Tab goes to what it found.
    setTabOrder(text_, List());
    setTabOrder(List(), case_);
    setTabOrder(case_, find_);

    // An interval of 0 fires each time the event loop comes round, so input and painting get their
    // turn between slices.
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] {
        if (!RunSlice())
            slices_.stop();
    });
    connect(find_, &QPushButton::clicked, this, &FindInTopicsDialog::Start);
    connect(text_, &QLineEdit::returnPressed, this, &FindInTopicsDialog::Start);
    // The pattern and case choice sent along are those the search started with, even if the fields
    // have been edited since.
    connect(this, &TopicPlacesDialog::placeChosen, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < results_.size())
            emit matchChosen(results_[static_cast<std::size_t>(row)], pattern_, caseSensitive_);
    });
}

FindInTopicsDialog::~FindInTopicsDialog() = default;

void FindInTopicsDialog::Start() {
    slices_.stop();
    // The search was built over *texts_, so it has to go before texts_ is replaced below.
    search_.reset();
    results_.clear();
    topicsFound_ = 0;
    ClearRows();
    // Text that cannot be converted to encoding_ becomes an empty pattern and ends like an empty
    // field: list cleared, no search.
    pattern_ = QStringToStoredText(text_->text(), encoding_).value_or(std::string());
    caseSensitive_ = case_->isChecked();
    if (pattern_.empty()) {
        SetCaption({});
        return;
    }
    texts_ = makeTexts_();
    search_ = std::make_unique<TopicSearch>(*texts_, pattern_, caseSensitive_, encoding_);
    showProgress();
    slices_.start();
}

bool FindInTopicsDialog::RunSlice() {
    if (!search_)
        return false;
    QElapsedTimer clock;
    clock.start();
    std::vector<TopicMatch> found;
    bool more = true;
    // The clock is read between steps, so a slice can run past kSliceMs by the length of one step.
    while (more && clock.elapsed() < kSliceMs)
        more = search_->Step(8, found);
    std::vector<QStringList> rows;
    rows.reserve(found.size());
    // A topic is counted when it differs from the previous result's: hits in A, A, B make 2, even
    // if A's lines fall in two slices, because results_ carries over.
    for (TopicMatch& m : found) {
        rows.push_back(Row(m, encoding_));
        // A topic's lines come one after another.
        if (results_.empty() || results_.back().topic != m.topic)
            ++topicsFound_;
        results_.push_back(std::move(m));
    }
    AddRows(rows);
    showProgress();
    if (!more)
        emit finished();
    return more;
}

void FindInTopicsDialog::showProgress() {
    const std::size_t searched = search_ ? search_->Total() : 0;
    if (search_ && !search_->Done())
        SetCaption(QStringLiteral("Searching: %1 of %2 topics, %3 found")
                       .arg(search_->Searched())
                       .arg(search_->Total())
                       .arg(Counted(results_.size(), "line", "lines")));
    else if (results_.empty())
        SetCaption(QStringLiteral("No line found in %1.").arg(Counted(searched, "topic", "topics")));
    else
        SetCaption(QStringLiteral("%1 found in %2 of %3.")
                       .arg(Counted(results_.size(), "line", "lines"))
                       .arg(topicsFound_)
                       .arg(Counted(searched, "topic", "topics")));
}

} // namespace lfb
