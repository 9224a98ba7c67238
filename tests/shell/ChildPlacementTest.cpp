// Where new and cascaded children go in the client area.
#include "shell/ChildPlacement.h"

#include <gtest/gtest.h>

namespace lfb {
namespace {

constexpr int kStep = 28;
// An Organizer leaves 640 - 364 = 276 across but only 420 - 330 = 90 down, so the height decides
// when the steps wrap.
const QSize kArea(640, 420);
const QSize kOrganizer(364, 330);

struct NewChildCase {
    const char* name;
    QSize size;
    // Children already there before this one: the first child has 0, and with 3 it lands at 3 * 28
    // = 84.
    int open;
    QRect expected;
};

class NewChild : public ::testing::TestWithParam<NewChildCase> {};

TEST_P(NewChild, StepsDownAndStaysInside) {
    const NewChildCase& c = GetParam();
    const QRect place = PlaceNewChild(c.size, kArea, c.open, kStep);
    EXPECT_EQ(place, c.expected);
    // Holds for the oversized case too, because a child larger than the area is cut to it: 900 x
    // 600 becomes 640 x 420 at the corner.
    EXPECT_TRUE(QRect(QPoint(0, 0), kArea).contains(place));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewChild,
    ::testing::Values(
        NewChildCase{"First", kOrganizer, 0, QRect(0, 0, 364, 330)},
        NewChildCase{"Second", kOrganizer, 1, QRect(28, 28, 364, 330)},
        NewChildCase{"ThirdStillFits", kOrganizer, 3, QRect(84, 84, 364, 330)},
        // (420 - 330) / 28 = 3 steps down fit: the fifth child starts again at the corner.
        NewChildCase{"WrapsToTheCorner", kOrganizer, 4, QRect(0, 0, 364, 330)},
        NewChildCase{"LargerThanTheArea", QSize(900, 600), 2, QRect(0, 0, 640, 420)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cascade, EachChildKeepsAtLeastItsInitialSizeAndTheLastIsInFront) {
    const std::vector<QRect> places = CascadePlaces({kOrganizer, kOrganizer, kOrganizer}, kArea, kStep);
    ASSERT_EQ(places.size(), 3u);
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i].topLeft(), QPoint(int(i) * kStep, int(i) * kStep));
        EXPECT_GE(places[i].width(), kOrganizer.width());
        // Two steps down still leave 420 - 56 = 364 of height, more than the 330 asked for.
        EXPECT_GE(places[i].height(), kOrganizer.height());
        EXPECT_TRUE(QRect(QPoint(0, 0), kArea).contains(places[i]));
    }
    // The area's room less the two windows in front: wider than the initial width.
    EXPECT_EQ(places[0].width(), 640 - 2 * kStep);
}

TEST(Cascade, ManyChildrenWrapAndATinyAreaStillGetsWindows) {
    // Only the offsets 0, 28, 56 and 84 leave 330 of height, so twelve Organizers have to share
    // them.
    const std::vector<QRect> many(CascadePlaces(std::vector<QSize>(12, kOrganizer), kArea, kStep));
    for (const QRect& place : many)
        EXPECT_TRUE(QRect(QPoint(0, 0), kArea).contains(place)) << place.x() << "," << place.y();
    // Neither side of the Organizer fits into 100 x 50, so the window is cut to the whole area.
    const std::vector<QRect> tiny = CascadePlaces({kOrganizer}, QSize(100, 50), kStep);
    EXPECT_EQ(tiny.front(), QRect(0, 0, 100, 50));
    EXPECT_TRUE(CascadePlaces({}, kArea, kStep).empty());
}

} // namespace
} // namespace lfb
