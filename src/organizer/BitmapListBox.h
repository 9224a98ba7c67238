#pragma once
// A sorted list box that draws a picture and a text on each line: the picture (24 x 14) at
// the line's top-left corner, the text 20 pixels to the right, "&" shown as it is, a selected
// line inverted and no focus rectangle. Lines all have one height, so that a long list lays
// out and scrolls in constant time per line. Extended selection (Shift and Ctrl with the
// mouse and the arrows). Which picture a line shows is the subclass's choice (ItemBitmap).
#include "platform/TextEncoding.h"

#include <QFont>
#include <QListView>

#include <memory>
#include <string>
#include <vector>

class QPixmap;

namespace lfb {

class AdvanceTable;
class TopicListModel;

class TBitmapListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 24;
    static constexpr int kPictureHeight = 14;
    static constexpr int kTextOffset = 20;

    explicit TBitmapListBox(QWidget* parent);
    ~TBitmapListBox() override;

    // The picture of the line that shows `text`; a null pixmap leaves the picture area blank.
    virtual const QPixmap& ItemBitmap(const std::string& text) const = 0;

    int Count() const;
    // Inserts `name` at its sorted place and returns its position.
    int AddName(const std::string& name);
    // Adds many names at once (filling the list); the selection is lost if it had lines.
    void AddNames(std::vector<std::string> names);
    void RemoveAt(int index);
    void RemoveAll();
    // Position of the line whose text is exactly `name`, or -1.
    int FindExact(const std::string& name) const;
    // Position of the line whose text equals `name` as topic names compare, or -1.
    int FindName(const std::string& name) const;
    // Position of the first line that begins with `prefix` (letter case ignored), or -1.
    int FindPrefix(const std::string& prefix) const;
    std::string NameAt(int index) const;
    // What the names are in: they are shown and measured in it.
    void SetEncoding(TextEncoding encoding);
    TextEncoding Encoding() const { return encoding_; }

    // Selected positions, ascending.
    std::vector<int> SelectedIndices() const;
    // Selected names, in list order.
    std::vector<std::string> SelectedNames() const;
    int SelectedCount() const;
    void ClearSelection();
    // The first selected position, or -1.
    int FirstSelected() const;
    // Adds the line at `index` to the selection and makes it current (and visible).
    void Select(int index);
    // Scrolls so that the line at `index` is the top line, as far as the list allows.
    void SetTopIndex(int index);

    // Stops or resumes drawing (for changes of many lines at once). While drawing is off
    // the list neither repaints nor scrolls; resuming repaints and shows the current line.
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return redraw_; }
    // Redraws every line (after the open state of topics changed).
    void Redraw();

    // Where the line at `index` is drawn, in the list's viewport.
    QRect LineRect(int index) const;
    // The font the names are drawn in.
    const QFont& LineFont() const { return lineFont_; }
    // The height of every line: the font's line spacing, at least the picture's and a gap.
    int LineHeight() const;
    // Gives the list only whole lines: `rect` is shortened to the largest height that shows
    // a whole number of lines.
    void PlaceIntegral(const QRect& rect);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class BitmapLineDelegate;
    const TopicListModel& Lines() const { return *model_; }
    void TakeFont();

    TopicListModel* model_;
    QFont lineFont_;
    std::unique_ptr<AdvanceTable> advances_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    bool redraw_ = true;
    bool scrollPending_ = false;
};

} // namespace lfb
