#include "dialogs/AboutDialog.h"

#include "ScriptedUi.h"
#include "resources/Images.h"
#include "messages/Messages.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lfb {
namespace {

// Short enough to keep the tests quick, long enough that a loaded machine does not fire the
// timer between two steps of a test.
constexpr int kDelayMs = 600;

class AboutDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<TAboutDialog> make(AboutMode mode, AboutBoxOptions options = {}) {
        if (options.closeDelayMs == AboutBoxOptions::kStartupCloseDelayMs)
            options.closeDelayMs = kDelayMs;
        return std::make_unique<TAboutDialog>(nullptr, mode, std::move(options));
    }
    // Shows the box and lets its first paint happen.
    static void showAndPaint(TAboutDialog& box) {
        box.show();
        box.repaint();
        QCoreApplication::processEvents();
    }

    test::ScriptedUi ui;
};

TEST_F(AboutDialogTest, StartupBoxHasNoOkAndClosesWithOkAfterItsDelay) {
    auto box = make(AboutMode::Startup);
    ASSERT_TRUE(box->IsValid());
    QSignalSpy finished(box.get(), &QDialog::finished);
    showAndPaint(*box);
    EXPECT_FALSE(box->OkButton()->isVisible());
    EXPECT_TRUE(box->CloseTimerRunning());

    ASSERT_TRUE(finished.wait(5 * kDelayMs));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), kAboutOk);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->CloseTimerRunning());
}

TEST_F(AboutDialogTest, EveryPaintStartsTheDelayAgain) {
    auto box = make(AboutMode::Startup);
    QSignalSpy finished(box.get(), &QDialog::finished);
    showAndPaint(*box);
    QTest::qWait(kDelayMs * 2 / 5);
    ASSERT_TRUE(finished.isEmpty());
    const int before = box->CloseTimerRemainingMs();

    box->repaint(); // as when the box is uncovered
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    EXPECT_GT(box->CloseTimerRemainingMs(), before + kDelayMs / 5);
    ASSERT_TRUE(finished.wait(5 * kDelayMs));
    // A busy machine can only make the close later, never earlier (the timer may be 5% early).
    EXPECT_GE(sinceRepaint.elapsed(), kDelayMs * 9 / 10);
}

TEST_F(AboutDialogTest, EscapeGivesCancelInBothModes) {
    for (AboutMode mode : {AboutMode::Startup, AboutMode::Menu}) {
        auto box = make(mode);
        ui.dialogs.push_back([](QDialog* dialog) {
            dialog->show();
            QTest::keyClick(dialog, Qt::Key_Escape);
            return dialog->result();
        });
        EXPECT_EQ(lfb::ui().runDialog(box.get()), kAboutCancel);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(box->CloseTimerRunning());
    }
}

TEST_F(AboutDialogTest, MenuBoxHasOkAndNeverClosesByItself) {
    auto box = make(AboutMode::Menu);
    QSignalSpy finished(box.get(), &QDialog::finished);
    showAndPaint(*box);
    ASSERT_TRUE(box->OkButton()->isVisible());
    EXPECT_EQ(box->OkButton()->text(), QStringLiteral("Ok"));
    EXPECT_FALSE(box->CloseTimerRunning());
    QTest::qWait(kDelayMs * 3 / 2);
    box->repaint();
    EXPECT_FALSE(box->CloseTimerRunning());
    EXPECT_TRUE(finished.isEmpty());

    QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), kAboutOk);
}

TEST_F(AboutDialogTest, RunsThroughTheUiAndClosesItselfAtStartup) {
    auto box = make(AboutMode::Startup);
    ui.dialogs.push_back([](QDialog* dialog) {
        QSignalSpy finished(dialog, &QDialog::finished);
        dialog->show();
        return finished.wait(5 * kDelayMs) ? finished.at(0).at(0).toInt() : -1;
    });
    EXPECT_EQ(lfb::ui().runDialog(box.get()), kAboutOk);
    EXPECT_EQ(ui.dialogsRun, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AboutDialogTest, FiveCentredLinesInTheirOwnFont) {
    auto box = make(AboutMode::Menu);
    showAndPaint(*box);
    const QRect places[] = {{290, 114, 214, 16}, {290, 134, 214, 16}, {290, 158, 214, 16},
                            {290, 178, 214, 16}, {28, 254, 478, 20}};
    for (int i = 0; i < TAboutDialog::kLineCount; ++i) {
        const QLabel* line = box->TextLine(TAboutDialog::kFirstLineId + i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->geometry(), places[i]) << i;
        EXPECT_EQ(line->alignment(), Qt::AlignCenter) << i;
        EXPECT_FALSE(line->text().trimmed().isEmpty()) << i;
        EXPECT_EQ(line->font().family(), QStringLiteral("MS Sans Serif")) << i;
        EXPECT_EQ(line->font().pointSize(), 10) << i;
        EXPECT_EQ(line->font().weight(), 500) << i;
        // Every line fits its place.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width()) << i;
    }
    EXPECT_NE(box->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(box->TextLine(100), nullptr);
    EXPECT_EQ(box->TextLine(106), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About LeafBooks"));
    EXPECT_EQ(box->size(), QSize(526, 278));
    EXPECT_EQ(box->OkButton()->geometry(), QRect(458, 6, 60, 28));
}

TEST_F(AboutDialogTest, PaintsBothPicturesAtTheirPlaces) {
    auto box = make(AboutMode::Menu);
    showAndPaint(*box);
    const QImage shot = box->grab().toImage();
    const QImage picture = LoadBitmap("INTRODPIC").toImage();
    const QImage panel = LoadBitmap("LICENSE").toImage();
    // Corners and middles away from the frame, the text lines and the Ok button.
    for (QPoint p : {QPoint(5, 5), QPoint(120, 100), QPoint(240, 220)})
        EXPECT_EQ(shot.pixel(QPoint(18, 16) + p), picture.pixel(p)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(2, 2), QPoint(115, 60), QPoint(225, 225), QPoint(4, 150)})
        EXPECT_EQ(shot.pixel(QPoint(282, 14) + p), panel.pixel(p)) << p.x() << "," << p.y();
}

TEST_F(AboutDialogTest, FontFailureReportsMessageFiveAndCancels) {
    AboutBoxOptions options;
    options.makeFont = [](QWidget*) { return std::optional<QFont>(); };
    auto box = make(AboutMode::Startup, std::move(options));
    QSignalSpy finished(box.get(), &QDialog::finished);
    box->show();
    ASSERT_TRUE(finished.wait(5 * kDelayMs));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), kAboutCancel);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, LoadMessage(msg::NoMemory));
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    EXPECT_EQ(box->TextLine(105)->text(), QStringLiteral(" ")); // never set
}

} // namespace
} // namespace lfb
