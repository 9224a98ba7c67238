#include "organizer/TopicListBoxModel.h"

#include "platform/qt/AnsiText.h"
#include "store/JString.h"

#include <QFontMetrics>

#include <algorithm>
#include <iterator>

namespace lfb {

AdvanceTable::AdvanceTable(const QFontMetrics& metrics) : widest_(metrics.maxWidth()) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        advance_[byte] = metrics.horizontalAdvance(AnsiToQString(std::string_view(&c, 1)));
    }
}

int AdvanceTable::Width(std::string_view text) const {
    int width = 0;
    if (encoding_ == TextEncoding::Utf8) {
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            // One width per character: at its first byte, none for the bytes that go on.
            width += byte < 0x80 ? advance_[byte] : (byte & 0xC0) == 0xC0 ? widest_ : 0;
        }
        return width;
    }
    for (char c : text)
        width += advance_[static_cast<unsigned char>(c)];
    return width;
}

int TopicListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant TopicListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count())
        return {};
    return TextAt(index.row());
}

QString TopicListModel::TextAt(int row) const {
    return StoredTextToQString(NameAt(row), encoding_);
}

Qt::ItemFlags TopicListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::size_t TopicListModel::UpperBound(std::string_view name) const {
    return static_cast<std::size_t>(
        std::upper_bound(rows_.begin(), rows_.end(), name,
                         [](std::string_view n, const Row& row) { return NameLess(n, row.name); }) -
        rows_.begin());
}

std::size_t TopicListModel::LowerBound(std::string_view name) const {
    return static_cast<std::size_t>(
        std::lower_bound(rows_.begin(), rows_.end(), name,
                         [](const Row& row, std::string_view n) { return NameLess(row.name, n); }) -
        rows_.begin());
}

TopicListModel::Row TopicListModel::MakeRow(std::string name, const AdvanceTable& advances) {
    const int width = advances.Width(name);
    return Row{std::move(name), width};
}

int TopicListModel::Insert(const std::string& name, const AdvanceTable& advances) {
    const std::size_t at = UpperBound(name);
    const int row = static_cast<int>(at);
    Row line = MakeRow(name, advances);
    beginInsertRows(QModelIndex(), row, row);
    if (!maxWidthStale_)
        maxWidth_ = std::max(maxWidth_, line.width);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    endInsertRows();
    return row;
}

void TopicListModel::InsertAll(std::vector<std::string> names, const AdvanceTable& advances) {
    if (names.empty())
        return;
    std::vector<Row> added;
    added.reserve(names.size());
    for (std::string& name : names)
        added.push_back(MakeRow(std::move(name), advances));
    auto less = [](const Row& a, const Row& b) { return NameLess(a.name, b.name); };
    if (!std::is_sorted(added.begin(), added.end(), less))
        std::stable_sort(added.begin(), added.end(), less);
    for (const Row& row : added)
        maxWidth_ = std::max(maxWidth_, row.width);
    if (rows_.empty()) {
        // The usual case, a list being filled: one insertion for all.
        beginInsertRows(QModelIndex(), 0, static_cast<int>(added.size()) - 1);
        rows_ = std::move(added);
        endInsertRows();
        return;
    }
    beginResetModel();
    std::vector<Row> merged;
    merged.reserve(rows_.size() + added.size());
    std::merge(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged), less);
    rows_ = std::move(merged);
    endResetModel();
}

void TopicListModel::RemoveAll() {
    beginResetModel();
    rows_.clear();
    maxWidth_ = 0;
    maxWidthStale_ = false;
    endResetModel();
}

void TopicListModel::Remove(int row) {
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    if (rows_[static_cast<std::size_t>(row)].width >= maxWidth_)
        maxWidthStale_ = true;
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

int TopicListModel::FindExact(std::string_view name) const {
    // Lines that compare equal without case sit together; the exact one is among them.
    for (std::size_t i = LowerBound(name); i < rows_.size() && EqualNames(rows_[i].name, name); ++i)
        if (rows_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int TopicListModel::FindName(std::string_view name) const {
    const std::size_t at = LowerBound(name);
    return at < rows_.size() && EqualNames(rows_[at].name, name) ? static_cast<int>(at) : -1;
}

int TopicListModel::FindPrefix(std::string_view prefix) const {
    // Names that begin with the prefix follow one another in the sorted order, the first
    // of them where the prefix itself would go.
    const std::size_t at = LowerBound(prefix);
    if (at < rows_.size() && rows_[at].name.size() >= prefix.size() &&
        EqualNames(std::string_view(rows_[at].name).substr(0, prefix.size()), prefix))
        return static_cast<int>(at);
    return -1;
}

int TopicListModel::MaxTextWidth() const {
    if (maxWidthStale_) {
        maxWidth_ = 0;
        for (const Row& row : rows_)
            maxWidth_ = std::max(maxWidth_, row.width);
        maxWidthStale_ = false;
    }
    return maxWidth_;
}

void TopicListModel::Remeasure(const AdvanceTable& advances) {
    for (Row& row : rows_)
        row.width = advances.Width(row.name);
    maxWidthStale_ = true;
}

} // namespace lfb
