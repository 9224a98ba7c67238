#pragma once
// A list of places in a notebook's topics (a topic, maybe a line, and what is there): the
// topics linking to a topic, the links that name no topic, the lines holding a text. Choosing
// a row (double click or Enter) tells which one; the owner opens it.
#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QTreeWidget;
class QDialogButtonBox;
class QPushButton;

namespace lfb {

class TopicPlacesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Buttons {
        Close,          // a list to work through, beside the notebook
        ContinueOrStop, // a warning before a command: accept goes on, reject stops
    };

    TopicPlacesDialog(QWidget* owner, const QString& title, const QString& caption,
                      const QStringList& headers, Buttons buttons = Buttons::Close,
                      const QString& continueText = {});

    void SetCaption(const QString& caption);
    void SetRows(const std::vector<QStringList>& rows);
    void AddRows(const std::vector<QStringList>& rows);
    void ClearRows();
    int RowCount() const;

    QTreeWidget* List() const { return list_; }
    QLabel* Caption() const { return caption_; }
    QDialogButtonBox* ButtonBox() const { return buttons_; }

signals:
    void placeChosen(int row);

protected:
    // Before a command the keyboard starts on its button, so Enter goes on; on a row, Enter
    // opens that place.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* caption_;
    QTreeWidget* list_;
    QDialogButtonBox* buttons_;
    QPushButton* continue_ = nullptr;
};

} // namespace lfb
