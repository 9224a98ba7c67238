#include "helpviewer/FixedRegionView.h"

#include <QAbstractTextDocumentLayout>

#include <cmath>

namespace lfb::helpview {

FixedRegionView::FixedRegionView(QWidget* parent) : QTextBrowser(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FixedRegionView::fitHeight);
}

void FixedRegionView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    fitHeight();
}

// The width decides the text's height; the height never changes the width, so this settles.
void FixedRegionView::fitHeight() {
    const int height = static_cast<int>(std::ceil(document()->size().height())) + 2 * frameWidth();
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace lfb::helpview
