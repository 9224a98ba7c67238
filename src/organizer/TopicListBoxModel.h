#pragma once
// The lines of a bitmap list box: the names in the order the topic dictionary sorts them
// (letter case of a-z ignored), each kept as the program's bytes with its width for the
// horizontal scroll range. One flat vector, so that ten thousand lines cost no more than ten
// thousand strings; only the lines on show are converted to the widget's text.
//
// The width is the sum of the characters' advances, without kerning: close enough for a scroll
// range, and a table look-up per byte where shaping each name would cost more than all the
// rest of filling the list.
#include "platform/TextEncoding.h"

#include <QAbstractListModel>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QFontMetrics;

namespace lfb {

// The advance of each of the 256 byte values (as Windows-1252 characters) in one font. In
// UTF-8 the ASCII bytes keep theirs and every other character counts as the font's widest.
class AdvanceTable {
public:
    explicit AdvanceTable(const QFontMetrics& metrics);
    int Width(std::string_view text) const;
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

private:
    int advance_[256];
    int widest_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
};

class TopicListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TopicListModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return static_cast<int>(rows_.size()); }
    // Inserts `name` after every line that does not sort after it; returns its row.
    int Insert(const std::string& name, const AdvanceTable& advances);
    // Inserts all of `names` (in any order) at their sorted places, at once.
    void InsertAll(std::vector<std::string> names, const AdvanceTable& advances);
    void Remove(int row);
    void RemoveAll();
    const std::string& NameAt(int row) const { return rows_[static_cast<std::size_t>(row)].name; }
    QString TextAt(int row) const;
    // What the names are in (the notebook's encoding).
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

    // The row whose name is byte for byte `name`, or -1.
    int FindExact(std::string_view name) const;
    // The row whose name equals `name` as topic names compare (a-z without case), or -1.
    int FindName(std::string_view name) const;
    // The first row whose name begins with `prefix`, letter case of a-z ignored, or -1.
    int FindPrefix(std::string_view prefix) const;

    // The widest text, in pixels of the metrics the lines were measured with.
    int MaxTextWidth() const;
    // Measures every line again (the font changed).
    void Remeasure(const AdvanceTable& advances);

private:
    struct Row {
        std::string name;
        int width = 0;
    };
    // First row that sorts after `name`, and first row that does not sort before it.
    std::size_t UpperBound(std::string_view name) const;
    std::size_t LowerBound(std::string_view name) const;
    static Row MakeRow(std::string name, const AdvanceTable& advances);

    std::vector<Row> rows_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    mutable int maxWidth_ = 0;
    mutable bool maxWidthStale_ = false;
};

} // namespace lfb
