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

namespace lfb {

class TopicPlacesDialog : public QDialog {
    Q_OBJECT
public:
    TopicPlacesDialog(QWidget* owner, const QString& title, const QString& caption,
                      const QStringList& headers);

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

private:
    QLabel* caption_;
    QTreeWidget* list_;
    QDialogButtonBox* buttons_;
};

} // namespace lfb
