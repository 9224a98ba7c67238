// A start after a run that was ended while two notebooks had unsaved typing: each comes back in
// one Organizer (also after a start that was ended while it asked), the notebook named on the
// command line in front with its list holding the keyboard, and a later start with that
// notebook brings the same Organizer forward again.
#include "RealDisplayFixture.h"

#include <csignal>

namespace lfb::realdisplay {
namespace {

constexpr int kExitBySigterm = 128 + SIGTERM;

using Recovery = RealDisplay;

// True while the start-up question of a left work area is in front with the keyboard.
bool AskingToRecover(const FocusState& s) {
    return s.top == QLatin1StringView("StyledMessageBox") && s.window == kFrameTitle &&
           s.focus == QLatin1StringView("QPushButton");
}

TEST_F(Recovery, TheCommandLineNotebookComesBackInFrontAndALaterStartBringsItForward) {
    const QString other = Example(QStringLiteral("Other.LFB"));
    const QString book = Example(QStringLiteral("Book.LFB"));
    const QString topic = kExampleTopics[0];
    // Typing in a topic of each notebook, then the run is ended from outside.
    ASSERT_TRUE(Launch(other)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(topic, kEditClass)) << Log();
    session_.Type(QStringLiteral("other typing "));
    ASSERT_TRUE(Open(book)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(topic, kEditClass)) << Log();
    session_.Type(QStringLiteral("book typing "));
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->WaitForExit(15000), kExitBySigterm);

    // The next start, with Book on its command line, is ended too while it asks: the question
    // goes unanswered, and the start after it asks about both again; Yes to each.
    auto restart = [this, &book] {
        QFile::remove(dir_.filePath(QStringLiteral("focus.log")));
        program_ = std::make_unique<Program>(session_, dir_.path());
        return program_->Start({book});
    };
    ASSERT_TRUE(restart());
    ASSERT_TRUE(program_->WaitForFocus(AskingToRecover)) << Log();
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->WaitForExit(15000), kExitBySigterm);
    ASSERT_TRUE(restart());
    for (int question = 0; question < 2; ++question) {
        ASSERT_TRUE(program_->WaitForFocus(AskingToRecover))
            << Shoot(QStringLiteral("question")).toStdString() << Log();
        session_.Keys({QStringLiteral("Return")});
    }
    EXPECT_TRUE(program_->WaitForChild(book, kListClass))
        << Shoot(QStringLiteral("recovered")).toStdString() << Log();
    EXPECT_EQ(session_.ActiveWindowTitle(), kFrameTitle);
    // The keyboard is Book's, which holds what was typed in it: Save Leafbook writes it.
    session_.Keys({QStringLiteral("alt+F12")});
    EXPECT_TRUE(WaitFor(
        [&] { return TopicText(book, topic).startsWith(QStringLiteral("book typing ")); }, 5000))
        << TopicText(book, topic).toStdString();
    EXPECT_FALSE(TopicText(other, topic).startsWith(QStringLiteral("other typing ")));

    // Other in front, then a later start hands Book over: its Organizer comes forward.
    session_.Keys({QStringLiteral("ctrl+Tab")});
    ASSERT_TRUE(program_->WaitForChild(other, kListClass)) << Log();
    Program later(session_, dir_.path());
    ASSERT_TRUE(later.Start({book}));
    EXPECT_EQ(later.WaitForExit(15000), 1);
    EXPECT_TRUE(program_->WaitForChild(book, kListClass))
        << Shoot(QStringLiteral("handed")).toStdString() << Log();
    EXPECT_EQ(session_.ActiveWindowTitle(), kFrameTitle);
    // Still one Organizer, and one work area, for each notebook.
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("state/leafbooks")))
                  .entryList({QStringLiteral("NTWORK*")}, QDir::Dirs)
                  .size(),
              2);
}

} // namespace
} // namespace lfb::realdisplay
