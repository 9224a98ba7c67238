// Help asked for from a modal dialog comes up in front of it, wholly on the screen, and
// takes the keyboard while the dialog stays open; closing the help returns to the dialog.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

constexpr QLatin1StringView kHelpTitle("LeafBooks Help");

struct DialogWithHelp {
    const char* name;
    QStringList keys; // from the Organizer to the open dialog
    QString title;
};

void PrintTo(const DialogWithHelp& dialog, std::ostream* out) { *out << dialog.name; }

class HelpFromDialog : public RealDisplay, public ::testing::WithParamInterface<DialogWithHelp> {};

TEST_P(HelpFromDialog, IsInFrontOnTheScreenAndUsable) {
    const DialogWithHelp& dialog = GetParam();
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys(dialog.keys);
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == dialog.title; }, 10000))
        << session_.ActiveWindowTitle().toStdString();

    session_.Keys({QStringLiteral("alt+h")});
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == kHelpTitle; }, 10000))
        << Shoot(QStringLiteral("help")).toStdString() << "\n"
        << Log();
    const QRect onScreen = session_.ActiveWindowGeometry();
    EXPECT_TRUE(QRect(0, 0, XSession::kWidth, XSession::kHeight).contains(onScreen))
        << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
        << onScreen.height();
    // The help's own keys work: Index opens its index with the keyboard in the word field.
    session_.Keys({QStringLiteral("alt+i")});
    EXPECT_TRUE(program_->WaitForFocus([](const FocusState& s) {
        return s.window == kHelpTitle && s.focus == QLatin1StringView("QLineEdit");
    })) << Log();
    Shoot(QStringLiteral("usable"));

    session_.Keys({QStringLiteral("alt+F4")});
    EXPECT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == dialog.title; }, 10000))
        << session_.ActiveWindowTitle().toStdString();
    session_.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Organizer, HelpFromDialog,
    ::testing::Values(DialogWithHelp{"SelectTopic",
                                     {QStringLiteral("alt+s"), QStringLiteral("s")},
                                     QStringLiteral("Select Topic Beginning with...")},
                      DialogWithHelp{"CreateHelp",
                                     {QStringLiteral("alt+t"), QStringLiteral("c")},
                                     QStringLiteral("LeafBooks Help Generation")}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes raised while the settings dialog waits for the compiler belong over that dialog and
// take the keyboard: Return answers each, down to the question whether to test the help.
TEST_F(RealDisplay, BoxesOverTheHelpSettingsTakeTheKeyboard) {
    QProcessEnvironment compiler;
    compiler.insert(QStringLiteral("LEAFBOOKS_HELP_COMPILER"), QStringLiteral(WARNING_COMPILER));
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a, compiler)) << Log();
    session_.Keys({QStringLiteral("alt+t"), QStringLiteral("c")});
    ASSERT_TRUE(WaitFor(
        [&] { return session_.ActiveWindowTitle() == QStringLiteral("LeafBooks Help Generation"); },
        10000));
    session_.Type(QStringLiteral("Title"));
    session_.Keys({QStringLiteral("Return")});
    // "Warnings occurred", then the compiler's log, then the offer to test the help.
    for (const char* title : {"LeafBooks Error", "Help Compilation Results", "LeafBooks Help Creator"}) {
        EXPECT_TRUE(WaitFor(
            [&] { return session_.ActiveWindowTitle().startsWith(QLatin1StringView(title)); },
            15000))
            << title << " / " << session_.ActiveWindowTitle().toStdString() << "\n"
            << Shoot(QStringLiteral("box")).toStdString();
        EXPECT_TRUE(program_->WaitForFocus([&](const FocusState& s) {
            return s.window.startsWith(QLatin1StringView(title)) &&
                   s.focus != QLatin1StringView("-");
        })) << Log();
        session_.Keys({title == std::string("LeafBooks Help Creator") ? QStringLiteral("Escape")
                                                                      : QStringLiteral("Return")});
    }
    EXPECT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
}

} // namespace
} // namespace lfb::realdisplay
