#pragma once
// Turns a topic of the help model into text documents: its fonts, paragraph formats, tab
// stops and tables, with each hotspot as an anchor "hotspot:<index into Topic::hotspots>".
#include "helpfile/HelpModel.h"

#include <QColor>
#include <QUrl>

class QTextDocument;

namespace lfb::helpview {

// Jumps and popups that change the text's look are drawn in this colour.
inline const QColor kHotspotColor{0, 128, 0};
// Help files measure in half-points; the documents measure in pixels at this resolution.
inline constexpr double kDocumentDpi = 96.0;

double halfPointsToPixels(int halfPoints);

QUrl hotspotUrl(int index);
// The hotspot index an anchor names, or -1 when the anchor is not a hotspot.
int hotspotIndex(const QUrl& url);

enum class Region { All, NonScrolling, Scrolling };

// Replaces the content of `document` with the paragraphs of `topic` in `region`.
void renderTopic(const help::HelpFile& file, const help::Topic& topic, Region region,
                 QTextDocument& document);

bool hasNonScrollingRegion(const help::Topic& topic);

} // namespace lfb::helpview
