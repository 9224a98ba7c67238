// Where children go in the frame on a real display: new ones inside the area, cascaded
// ones at a usable size, and closing one brings back the one beneath it.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

bool InsideArea(const FocusState& s) {
    return s.geometry.isValid() && s.geometry.left() >= 0 && s.geometry.top() >= 0 &&
           s.geometry.right() < s.area.width() && s.geometry.bottom() < s.area.height();
}

TEST_F(RealDisplay, NewChildrenOpenInsideTheArea) {
    ASSERT_TRUE(Launch(Example(QStringLiteral("A.LFB")))) << Log();
    EXPECT_TRUE(InsideArea(program_->Focus())) << Log();
    for (const char* name : {"B.LFB", "C.LFB", "D.LFB"}) {
        ASSERT_TRUE(Open(Example(QString::fromLatin1(name)))) << Log();
        EXPECT_TRUE(InsideArea(program_->Focus())) << name << "\n" << Log();
    }
}

TEST_F(RealDisplay, CascadeKeepsTheChildrensSize) {
    const QString a = Example(QStringLiteral("A.LFB"));
    const QString b = Example(QStringLiteral("B.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    const QSize initial = program_->Focus().geometry.size();
    ASSERT_TRUE(Open(b)) << Log();
    session_.Keys({QStringLiteral("alt+w"), QStringLiteral("c")}); // Window > Cascade
    ASSERT_TRUE(program_->WaitForFocus([&](const FocusState& s) {
        return s.child == b && s.geometry.topLeft() != QPoint(0, 0);
    })) << Log();
    const FocusState cascaded = program_->Focus();
    EXPECT_GE(cascaded.geometry.width(), initial.width()) << Log();
    EXPECT_GE(cascaded.geometry.height(), initial.height()) << Log();
    EXPECT_TRUE(InsideArea(cascaded)) << Log();
}

// A on top of C on top of B: closing A activates C, not the oldest child B.
TEST_F(RealDisplay, ClosingAChildActivatesTheOneBeneathIt) {
    const QString a = Example(QStringLiteral("A.LFB"));
    const QString b = Example(QStringLiteral("B.LFB"));
    const QString c = Example(QStringLiteral("C.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    ASSERT_TRUE(Open(c)) << Log();
    session_.Keys(
        {QStringLiteral("alt+w"), QStringLiteral("1")}); // the Window menu's first child: A
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({QStringLiteral("ctrl+F4")});
    EXPECT_TRUE(program_->WaitForChild(c, kListClass)) << Log();
}

} // namespace
} // namespace lfb::realdisplay
