/*
 * Checks the message helpers: numbered texts and their formatting, the boxes that show them, the
 * busy state and a few string helpers. The helpers take no Ui argument, so a test that needs one
 * creates a test::ScriptedUi before the first call; it hands out the queued answers and records
 * boxes, cursor changes and whether the frame is enabled. The busy tests also count cursor
 * changes, which shows a repeated begin or end that the final state alone would hide.
 */
#include "messages/Messages.h"

#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lfb {
namespace {

TEST(LoadMessage, KnownTextsAreExact) {
    EXPECT_STREQ(LoadMessage(1), "LeafBooks Error");
    EXPECT_STREQ(LoadMessage(6),
                 "Unable to read file \"%s\" from disk. Possibly too large a file.");
    EXPECT_STREQ(LoadMessage(74), "Old version file detected. Converting it to new format. Hope "
                                  "you have preserved a copy, in case conversion fails.\nDo you "
                                  "wish to continue ?");
    EXPECT_STREQ(LoadMessage(87), "Error %d occurred in registration during help compilation");
}

TEST(LoadMessage, MissingNumbersGiveTheFallbackUnformatted) {
    // The gaps lie inside the numbered range as well as outside it: 21 and 85 have no text
    // although 87 does.
    for (int n : {0, 21, 85, 88, 89, 90, -1})
        EXPECT_STREQ(LoadMessage(n), kFallbackMessage) << n;
    EXPECT_STREQ(LoadMessage(21, 3), kFallbackMessage);
}

TEST(LoadMessage, NinthCallReusesTheFirstBuffer) {
    const char* first = LoadMessage(1);
    // The call above and these seven make eight, so the next one is the ninth.
    for (int i = 0; i < 7; ++i)
        LoadMessage(2);
    const char* ninth = LoadMessage(3);
    EXPECT_EQ(first, ninth);
    // The pointer kept from the first call now reads message 3, so a caller must copy a text that
    // has to outlive seven later calls.
    EXPECT_STREQ(first, "Can not create temporary files !");
}

TEST(LoadMessage, FormatsWithArgumentsAndCutsAt255) {
    EXPECT_STREQ(LoadMessage(14, 3), "Now printing page 3");
    EXPECT_STREQ(LoadMessage(12), "File \"%s\" has changed.  Save?"); // directives kept
    const std::string longName(400, 'x');
    EXPECT_EQ(std::string(LoadMessage(67, longName)).size(), 255u);
}

TEST(ShowError, FormatsOnceUnderTheErrorTitle) {
    test::ScriptedUi ui;
    // The last argument holds a %s of its own, which a second formatting pass would take for a
    // directive.
    ShowError(LoadMessage(26), "RTF", "C:\\100%s.RTF");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(ui.boxes[0].text, "Error occurred when opening RTF file : C:\\100%s.RTF");
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    EXPECT_GT(ui.flushes, 0);
}

TEST(ShowError, WithoutArgumentsShowsTheTextLiterally) {
    test::ScriptedUi ui;
    // As a printf format, "% s" would be a directive with no argument to match it.
    ShowError("100% sure");
    ShowMessageTitled("T", std::string(600, 'y').c_str());
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "100% sure");
    EXPECT_EQ(ui.boxes[1].text.size(), 499u);
    EXPECT_EQ(ui.boxes[1].style, box::Plain);
    EXPECT_EQ(ui.boxes[1].title, "T");
}

TEST(AskYesNoCancel, MapsAnswers) {
    test::ScriptedUi ui;
    ui.answers = {Answer::Yes, Answer::No, Answer::Cancel};
    EXPECT_EQ(AskYesNoCancel(nullptr, "LeafBooks", "%s?", "q"), Answer::Yes);
    EXPECT_EQ(AskYesNoCancel(nullptr, "LeafBooks", "q"), Answer::No);
    // Cancel comes back as None, so callers have to test for None.
    EXPECT_EQ(AskYesNoCancel(nullptr, "LeafBooks", "q"), Answer::None);
    EXPECT_EQ(ui.boxes[0].text, "q?");
    EXPECT_EQ(ui.boxes[0].style, box::YesNoCancel);
}

TEST(Busy, NoNestingCount) {
    test::ScriptedUi ui;
    BeginBusy();
    BeginBusy();
    EXPECT_TRUE(ui.busyCursor);
    EXPECT_FALSE(ui.frameEnabled);
    EXPECT_EQ(ui.busyCursorChanges, 1); // the cursor before the first call stays saved
    // One end undoes both begins, so inner code that ends the busy state ends it for its caller
    // too.
    EndBusy();
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(ui.frameEnabled);
    EndBusy(); // finds no saved cursor: only enables the frame
    EXPECT_EQ(ui.busyCursorChanges, 2);
    EXPECT_TRUE(ui.frameEnabled);
}

TEST(BusyScope, EndsOnEveryWayOut) {
    test::ScriptedUi ui;
    auto leaveEarly = [&](bool early) {
        BusyScope busy;
        EXPECT_TRUE(IsBusy());
        EXPECT_FALSE(ui.frameEnabled);
        if (early)
            return;
        throw std::runtime_error("failed");
    };
    leaveEarly(true);
    EXPECT_FALSE(IsBusy());
    EXPECT_THROW(leaveEarly(false), std::runtime_error);
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(ui.frameEnabled);
    // Two scopes, each with one change on entry and one on leaving, make four.
    EXPECT_EQ(ui.busyCursorChanges, 4);
}

TEST(BusyScope, PauseLiftsTheStateUntilResumed) {
    test::ScriptedUi ui;
    {
        BusyScope busy;
        busy.pause();
        EXPECT_FALSE(ui.busyCursor);
        EXPECT_TRUE(ui.frameEnabled);
        busy.pause(); // already lifted: nothing more
        EXPECT_EQ(ui.busyCursorChanges, 2);
        busy.resume();
        EXPECT_TRUE(ui.busyCursor);
        EXPECT_FALSE(ui.frameEnabled);
    }
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(ui.frameEnabled);
    // Entry, pause, resume and leaving make one change each.
    EXPECT_EQ(ui.busyCursorChanges, 4);

    {
        BusyScope busy;
        busy.pause(); // as before a box on the way out: leaving ends nothing again
    }
    EXPECT_FALSE(ui.busyCursor);
    // Entry and pause add two to the four above; leaving adds none.
    EXPECT_EQ(ui.busyCursorChanges, 6);
}

TEST(BusyPause, ResumesOnlyAStateThatWasOn) {
    test::ScriptedUi ui;
    { BusyPause pause; }
    EXPECT_EQ(ui.busyCursorChanges, 0);
    EXPECT_TRUE(ui.frameEnabled);

    BusyScope busy;
    {
        BusyPause pause;
        EXPECT_FALSE(IsBusy());
        EXPECT_TRUE(ui.frameEnabled);
    }
    EXPECT_TRUE(IsBusy());
    EXPECT_FALSE(ui.frameEnabled);
}

TEST(TrimRight, RemovesTrailingSpacesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"ab  ", "ab"}, {"   ", ""}, {"ab\t", "ab\t"}, {"", ""}, {"a b", "a b"}};
    for (const auto& c : cases) {
        // Holds 15 characters and the terminator; a longer case would be cut before the call.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_STREQ(TrimRight(buf), c.out);
        std::string s = c.in;
        EXPECT_EQ(TrimRight(s), c.out);
    }
}

TEST(ShortenedName, CutsAtFortyWithDots) {
    EXPECT_EQ(ShortenedName(std::string(40, 'a')), std::string(40, 'a'));
    // The limit counts the kept characters, not the dots: 41 characters become 43.
    EXPECT_EQ(ShortenedName(std::string(41, 'a')), std::string(40, 'a') + "...");
}

} // namespace
} // namespace lfb
