/*
 * Turns a help topic, or one region of it, into the contents of a QTextDocument. renderTopic()
 * empties the document and hands it to a Renderer, which writes paragraphs and tables in topic
 * order through one cursor. The fresh_ flag, shared by its methods, says whether the cursor
 * already stands in an empty block that the next paragraph can take over. Hotspots become anchors
 * whose URL holds their index, which hotspotIndex() reads back when given that URL.
 */
#include "helpviewer/TopicDocument.h"

#include "platform/qt/AnsiText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <utility>

namespace lfb::helpview {
namespace {

using help::Paragraph;
using help::Run;

// Written by hotspotUrl() and checked by hotspotIndex(); the two must agree.
constexpr const char* kScheme = "hotspot";
constexpr double kDefaultPointSize = 10.0;
// Without tab stops of its own a paragraph has one every half inch.
constexpr int kDefaultTabStop = 72;
// The blank a cell keeps around its text, in pixels.
constexpr double kCellPadding = 2.0;

// Face names of old help files and the faces that stand in for them.
constexpr std::array<std::pair<const char*, const char*>, 4> kFaceAliases{{
    {"Helv", "Arial"},
    {"Tms Rmn", "Times New Roman"},
    {"Courier", "Courier New"},
    {"MS Sans Serif", "Arial"},
}};

// The font family numbers of |FONT.
enum Family {
    FamilyModern = 1,
    FamilyRoman = 2,
    FamilySwiss = 3,
    FamilyScript = 4,
    FamilyDecorative = 5
};

QFont::StyleHint styleHint(int family) {
    switch (family) {
    case FamilyModern:
        return QFont::TypeWriter;
    case FamilyRoman:
        return QFont::Serif;
    case FamilySwiss:
        return QFont::SansSerif;
    case FamilyScript:
        return QFont::Cursive;
    case FamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

// The comparison ignores case, so "HELV" becomes Arial too; a face not in the table keeps its own
// name.
QString faceName(const std::string& face) {
    for (const auto& [old, current] : kFaceAliases)
        if (help::compareWithoutCase(face, old) == 0)
            return QString::fromLatin1(current);
    return AnsiToQString(face);
}

bool inRegion(const Paragraph& p, Region region) {
    switch (region) {
    case Region::NonScrolling:
        return p.nonScrolling;
    case Region::Scrolling:
        return !p.nonScrolling;
    default:
        return true;
    }
}

class Renderer {
public:
    Renderer(const help::HelpFile& file, const help::Topic& topic, QTextDocument& document)
        : file_(file), topic_(topic), document_(document), cursor_(&document) {}

    void render(Region region) {
        // Filtering comes before grouping, so paragraphs of another region cannot split a table in
        // two.
        std::vector<const Paragraph*> paragraphs;
        for (const Paragraph& p : topic_.paragraphs)
            if (inRegion(p, region))
                paragraphs.push_back(&p);
        for (std::size_t i = 0; i < paragraphs.size();) {
            if (paragraphs[i]->table < 0) {
                paragraph(*paragraphs[i++]);
                continue;
            }
            const int table = paragraphs[i]->table;
            std::vector<const Paragraph*> cells;
            // Neighbours with the same table number form one table: numbers -1, 0, 0, -1 give a
            // paragraph, a table of two cell paragraphs and a paragraph.
            while (i < paragraphs.size() && paragraphs[i]->table == table)
                cells.push_back(paragraphs[i++]);
            this->table(table, cells);
        }
    }

private:
    QTextBlockFormat blockFormat(const Paragraph& p) const {
        QTextBlockFormat f;
        f.setLeftMargin(halfPointsToPixels(p.leftIndent));
        f.setRightMargin(halfPointsToPixels(p.rightIndent));
        f.setTextIndent(halfPointsToPixels(p.firstLineIndent));
        f.setTopMargin(halfPointsToPixels(p.spaceAbove));
        f.setBottomMargin(halfPointsToPixels(p.spaceBelow));
        f.setAlignment(p.align == Paragraph::Align::Center  ? Qt::AlignHCenter
                       : p.align == Paragraph::Align::Right ? Qt::AlignRight
                                                            : Qt::AlignLeft);
        // Help files measure tab stops from the left edge of the text area; the layout
        // measures them from the start of the line, which the indents move.
        const int lineStart = p.leftIndent + p.firstLineIndent;
        // A hanging indent is a stop of its own: a list item's text goes to the left indent
        // when no stop of the paragraph comes before it.
        std::vector<help::TabStop> stops = p.tabs;
        // With a left indent of 40 and a first line indent of -20 the line starts at 20, and the
        // added stop at 40 ends up 20 from there. A stop already at 40 is not doubled.
        if (p.firstLineIndent < 0 &&
            std::none_of(stops.begin(), stops.end(),
                         [&](const help::TabStop& t) { return t.position == p.leftIndent; }))
            stops.push_back(help::TabStop{p.leftIndent, help::TabStop::Align::Left});
        // The added stop sits at the end of the vector, whatever its position, so the stops are
        // put in order again.
        std::sort(stops.begin(), stops.end(),
                  [](const help::TabStop& a, const help::TabStop& b) {
                      return a.position < b.position;
                  });
        QList<QTextOption::Tab> tabs;
        for (const help::TabStop& t : stops) {
            // A stop at or before the line start would get a zero or negative distance.
            if (t.position <= lineStart)
                continue;
            const QTextOption::TabType type =
                t.align == help::TabStop::Align::Right    ? QTextOption::RightTab
                : t.align == help::TabStop::Align::Center ? QTextOption::CenterTab
                                                          : QTextOption::LeftTab;
            tabs.append(QTextOption::Tab(halfPointsToPixels(t.position - lineStart), type));
        }
        f.setTabPositions(tabs);
        return f;
    }

    QTextCharFormat charFormat(const Run& r) const {
        const help::Font& font = file_.font(r.font);
        QTextCharFormat c;
        // Without a face name the family is left unset, and the style hint and the document's
        // default font decide.
        if (!font.face.empty())
            c.setFontFamilies({faceName(font.face)});
        c.setFontStyleHint(styleHint(font.family));
        // Sizes are in half points, so 21 gives 10.5 points; zero or less falls back to the
        // default size.
        c.setFontPointSize(font.halfPoints > 0 ? font.halfPoints / 2.0 : kDefaultPointSize);
        c.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
        c.setFontItalic(font.italic);
        c.setFontUnderline(font.underline || font.doubleUnderline);
        c.setFontStrikeOut(font.strikeOut);
        if (font.smallCaps)
            c.setFontCapitalization(QFont::SmallCaps);
        c.setForeground(QColor(static_cast<QRgb>(font.color)));
        // A negative index means the run has no hotspot; one past the topic's list leaves the run
        // as ordinary text.
        if (r.hotspot >= 0 && static_cast<std::size_t>(r.hotspot) < topic_.hotspots.size()) {
            const help::Hotspot& h = topic_.hotspots[static_cast<std::size_t>(r.hotspot)];
            c.setAnchor(true);
            c.setAnchorHref(hotspotUrl(r.hotspot).toString());
            // An unmarked hotspot is still an anchor but keeps the colour and underline of its
            // font.
            if (h.marked) {
                c.setForeground(kHotspotColor);
                c.setUnderlineStyle(h.kind == help::Hotspot::Kind::Popup
                                        ? QTextCharFormat::DotLine
                                        : QTextCharFormat::SingleUnderline);
            }
        }
        return c;
    }

    // Starts a block for `p` (the document's first block is there already) and fills it.
    void paragraph(const Paragraph& p) {
        // Inserting a block while an empty one is waiting would leave a blank line above the
        // paragraph.
        if (fresh_)
            cursor_.setBlockFormat(blockFormat(p));
        else
            cursor_.insertBlock(blockFormat(p));
        fresh_ = false;
        // The block takes the first run's font as well, so that a paragraph whose runs hold no
        // text still gets that font's line height.
        if (!p.runs.empty())
            cursor_.setBlockCharFormat(charFormat(p.runs.front()));
        for (const Run& r : p.runs) {
            switch (r.kind) {
            case Run::Kind::Tab:
                cursor_.insertText(QStringLiteral("\t"), charFormat(r));
                break;
            case Run::Kind::LineBreak:
                // A line separator breaks the line within the block; a new block would apply the
                // paragraph spacing and first line indent again.
                cursor_.insertText(QString(QChar::LineSeparator), charFormat(r));
                break;
            default:
                cursor_.insertText(AnsiToQString(r.text), charFormat(r));
            }
        }
    }

    // A run of table cells: a new row starts where a cell's column does not follow the last.
    void table(int index, const std::vector<const Paragraph*>& paragraphs) {
        // Indexed by row, then column; a cell holds its paragraphs in order, since it can have
        // more than one.
        std::vector<std::vector<std::vector<const Paragraph*>>> rows;
        int lastColumn = -1;
        for (const Paragraph* p : paragraphs) {
            // Cell starts in columns 0, 1, 0, 1 give two rows. A further paragraph of column 1
            // that does not start a cell joins the cell above it.
            if (rows.empty() || (p->cellStart && p->column <= lastColumn))
                rows.emplace_back();
            auto& row = rows.back();
            // The row only grows, so a skipped column becomes an empty cell: columns 0 and 2 give
            // three cells.
            if (row.size() <= static_cast<std::size_t>(p->column))
                row.resize(static_cast<std::size_t>(p->column) + 1);
            row[static_cast<std::size_t>(p->column)].push_back(p);
            lastColumn = p->column;
        }
        std::size_t columns = 1;
        for (const auto& row : rows)
            columns = std::max(columns, row.size());

        QTextTableFormat format;
        format.setBorder(0);
        format.setCellPadding(kCellPadding);
        format.setCellSpacing(0);
        // at() throws when the topic has no table of this number; render() passes no negative
        // ones.
        const help::Table& t = topic_.tables.at(static_cast<std::size_t>(index));
        // Fixed widths apply only when the file describes exactly as many columns as the cells
        // use; otherwise the layout chooses the widths.
        if (!t.relativeWidths && t.columns.size() == columns) {
            QList<QTextLength> widths;
            for (const help::Table::Column& c : t.columns)
                widths.append(
                    QTextLength(QTextLength::FixedLength, halfPointsToPixels(c.gap + c.width)));
            format.setColumnWidthConstraints(widths);
        }
        if (!fresh_)
            cursor_.insertBlock();
        QTextTable* table =
            cursor_.insertTable(static_cast<int>(rows.size()), static_cast<int>(columns), format);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                // A new cell already holds one empty block, so its first paragraph takes that
                // block and later ones add their own. Rows shorter than the widest leave their
                // last cells empty.
                cursor_ =
                    table->cellAt(static_cast<int>(r), static_cast<int>(c)).firstCursorPosition();
                fresh_ = true;
                for (const Paragraph* p : rows[r][c])
                    paragraph(*p);
            }
        // The document keeps an empty block after the table: the next paragraph goes there.
        cursor_ = QTextCursor(&document_);
        cursor_.movePosition(QTextCursor::End);
        fresh_ = true;
    }

    const help::HelpFile& file_;
    const help::Topic& topic_;
    QTextDocument& document_;
    QTextCursor cursor_;
    // Starts true because a cleared document still has one empty block.
    bool fresh_ = true;
};

} // namespace

double halfPointsToPixels(int halfPoints) {
    // A half point is 1/144 inch, so 144 of them give kDocumentDpi pixels and 72 give half as
    // many. Fractions are kept.
    return halfPoints * kDocumentDpi / 144.0;
}

QUrl hotspotUrl(int index) {
    return QUrl(QStringLiteral("%1:%2").arg(QLatin1StringView(kScheme)).arg(index));
}

// Gives 3 for "hotspot:3", and -1 for another scheme, a path that is not a number or a negative
// one. The upper bound is not checked here, since the topic is not known.
int hotspotIndex(const QUrl& url) {
    if (url.scheme() != QLatin1StringView(kScheme))
        return -1;
    bool ok = false;
    const int index = url.path().toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

void renderTopic(const help::HelpFile& file, const help::Topic& topic, Region region,
                 QTextDocument& document) {
    document.clear();
    QTextOption option = document.defaultTextOption();
    // Applies where a paragraph's own stops run out or it has none.
    option.setTabStopDistance(halfPointsToPixels(kDefaultTabStop));
    document.setDefaultTextOption(option);
    Renderer(file, topic, document).render(region);
}

bool hasNonScrollingRegion(const help::Topic& topic) {
    for (const Paragraph& p : topic.paragraphs)
        if (p.nonScrolling)
            return true;
    return false;
}

} // namespace lfb::helpview
