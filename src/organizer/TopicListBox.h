#pragma once
// The list of an Organizer's topic names. It keeps the names sorted the way the dictionary
// orders them (letter case of a-z ignored) and offers the few operations the Organizer
// needs, so that a richer list (pictures, drag and drop) can replace it behind the same API.
#include <QListWidget>

#include <string>
#include <vector>

namespace lfb {

class TTopicListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 101;

    explicit TTopicListBox(QWidget* parent);

    int Count() const { return count(); }
    // Inserts `name` at its sorted place and returns its position.
    int AddName(const std::string& name);
    void RemoveAt(int index);
    // Position of the item whose text is exactly `name`, or -1.
    int FindExact(const std::string& name) const;
    std::string NameAt(int index) const;

    // Selected positions, ascending.
    std::vector<int> SelectedIndices() const;
    // Selected names, in list order.
    std::vector<std::string> SelectedNames() const;
    int SelectedCount() const;
    void ClearSelection();
    // Adds the item at `index` to the selection and makes it current.
    void Select(int index);

    // Stops or resumes drawing (for changes of many items at once).
    void SetRedraw(bool on);
    // Redraws every item (after the open state of topics changed).
    void Redraw();

    // Gives the list only whole lines: `rect` is shortened to the largest height that shows
    // a whole number of items.
    void PlaceIntegral(const QRect& rect);

signals:
    // A double click on an item, or Enter in the list.
    void openRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace lfb
