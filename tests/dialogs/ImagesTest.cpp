#include "resources/Images.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace lfb {
namespace {

struct BitmapCase {
    const char* name;
    QSize size;
};

TEST(Images, EveryBitmapLoadsWithItsSize) {
    const BitmapCase cases[] = {
        {"INTRODPIC", {250, 245}},
        {"LICENSE", {230, 230}},
        {"UNOPEN_NOTE", {24, 14}},
        {"OPEN_NOTE", {24, 14}},
    };
    for (const auto& c : cases) {
        const QPixmap pixmap = LoadBitmap(c.name);
        ASSERT_FALSE(pixmap.isNull()) << c.name;
        EXPECT_EQ(pixmap.size(), c.size) << c.name;
    }
}

TEST(Images, AboutPicturesUseAtMostSixteenColours) {
    for (const char* name : {"INTRODPIC", "LICENSE"}) {
        const QImage image = LoadBitmap(name).toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 16) << name;
        EXPECT_GE(colours.size(), 4) << name << " looks blank";
    }
}

TEST(Images, EveryIconHasLargeAndSmallImages) {
    for (const char* name : {"APPLICON", "DirIcon", "EditIcon", "TXTVIEW"}) {
        const QIcon icon = LoadIcon(name);
        ASSERT_FALSE(icon.isNull()) << name;
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32))) << name;
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << name;
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << name;
    }
}

TEST(Images, CursorsCarryTheirPictureAndHotSpot) {
    for (const char* name : {"NOTE_CURSOR", "MULTNOTE_CURSOR"}) {
        const QCursor cursor = LoadCursor(name);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << name;
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0)) << name;
    }
    // The two drag cursors must be told apart.
    EXPECT_NE(LoadCursor("NOTE_CURSOR").pixmap().toImage(),
              LoadCursor("MULTNOTE_CURSOR").pixmap().toImage());
}

TEST(Images, NamesIgnoreLetterCase) {
    const QImage upper = LoadBitmap("OPEN_NOTE").toImage();
    EXPECT_EQ(LoadBitmap("open_note").toImage(), upper);
    EXPECT_EQ(LoadBitmap("Open_Note").toImage(), upper);
    EXPECT_FALSE(LoadIcon("DIRICON").isNull());
    EXPECT_FALSE(LoadIcon("diricon").isNull());
    EXPECT_EQ(LoadCursor("note_cursor").shape(), Qt::BitmapCursor);
}

TEST(Images, UnknownNamesAndOtherKindsFindNothing) {
    EXPECT_TRUE(LoadBitmap("NO_SUCH_PICTURE").isNull());
    EXPECT_TRUE(LoadBitmap(nullptr).isNull());
    EXPECT_TRUE(LoadBitmap("").isNull());
    EXPECT_TRUE(LoadBitmap("INTRODPI").isNull()); // no prefix match
    EXPECT_TRUE(LoadBitmap("APPLICON").isNull()); // an icon, not a bitmap
    EXPECT_TRUE(LoadIcon("LICENSE").isNull());    // a bitmap, not an icon
    EXPECT_TRUE(LoadIcon(nullptr).isNull());
    EXPECT_EQ(LoadCursor("OPEN_NOTE").shape(), Qt::ArrowCursor);
    EXPECT_EQ(LoadCursor(nullptr).shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace lfb
