#pragma once
// Find in topics: a text, Case Sensitive, and the list of the lines that hold it (topic, line,
// the line), filled a slice at a time while the search runs, so the window keeps answering.
// Choosing a line tells the owner which match to open.
#include "links/TextSearch.h"
#include "links/qt/TopicPlacesDialog.h"
#include "platform/TextEncoding.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lfb {

class FindInTopicsDialog : public TopicPlacesDialog {
    Q_OBJECT
public:
    // The texts to search, as they are when a search starts.
    using TextsFactory = std::function<std::unique_ptr<TopicTexts>()>;
    // A slice of the search runs this long before the window takes its events again.
    static constexpr int kSliceMs = 15;

    // `text`, the texts searched and what is found are bytes in `encoding`.
    FindInTopicsDialog(QWidget* owner, TextsFactory texts, const std::string& text,
                       bool caseSensitive, int limit,
                       TextEncoding encoding = TextEncoding::Windows1252);
    ~FindInTopicsDialog() override;

    // Starts searching for the field's text (a search still running is dropped).
    void Start();
    // Runs one slice; false once the search is done. The timer calls it; tests may too.
    bool RunSlice();
    bool Searching() const { return search_ && !search_->Done(); }
    const std::vector<TopicMatch>& Results() const { return results_; }
    const std::string& Pattern() const { return pattern_; }
    bool CaseSensitive() const { return caseSensitive_; }

    QLineEdit* TextField() const { return text_; }
    QCheckBox* CaseBox() const { return case_; }
    QPushButton* FindButton() const { return find_; }

signals:
    void matchChosen(const TopicMatch& match, const std::string& pattern, bool caseSensitive);
    // The search found every line it will find.
    void finished();

private:
    void showProgress();

    TextsFactory makeTexts_;
    TextEncoding encoding_;
    QLineEdit* text_;
    QCheckBox* case_;
    QPushButton* find_;
    QTimer slices_;
    std::unique_ptr<TopicTexts> texts_;
    std::unique_ptr<TopicSearch> search_;
    std::vector<TopicMatch> results_;
    std::size_t topicsFound_ = 0; // topics that hold at least one of the results
    std::string pattern_;
    bool caseSensitive_ = false;
};

} // namespace lfb
