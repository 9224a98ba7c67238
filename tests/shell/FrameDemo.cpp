// A look at the frame without the real child windows: two stand-in Organizers, tiled, and
// optionally one popup of the menu bar held open. Not a test; run it under Xvfb and take a
// screenshot.  frame_demo [popup-index [children]]
#include "DummyChild.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/FindDialog.h"
#include "platform/qt/QtUi.h"
#include "shell/OrganizerFrame.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

// Builds one frame, adds and tiles the children, then queues a popup or dialog to open once exec()
// runs. The first argument is a popup index or one of the words find, box, input and open; the
// second is the number of children.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lfb::ApplyDialogLook(app);
    // Declared before the frame, so the folder is removed only after the frame is destroyed.
    QTemporaryDir scratch; // the stand-ins' work directories
    QDir::setCurrent(scratch.path());
    lfb::QtUi ui;
    lfb::FrameWindows windows;
    windows.organizer = [](const std::string&, const std::string&, lfb::TOrganizerFrame* frame) {
        auto* child = new lfb::test::DummyChild(frame, lfb::KindOrganizer, "OrgdirMenu",
                                                "/home/user/books/NOTES.LFB");
        auto* box = new QGroupBox(child);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(new QLabel(QStringLiteral("List Of Topics")));
        auto* list = new QListWidget;
        list->addItems({QStringLiteral("Getting started"), QStringLiteral("Jumps and references"),
                        QStringLiteral("Printing")});
        layout->addWidget(list);
        (new QVBoxLayout(child))->addWidget(box);
        return child;
    };
    lfb::TOrganizerFrame frame("LeafBooks", windows);
    ui.SetFrame(&frame);
    frame.resize(640, 480);
    frame.move(0, 0);
    frame.show();
    // Text that is not a number converts to 0 and leaves the frame without children.
    const int children = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 2;
    for (int i = 0; i < children; ++i)
        frame.NewNotebook();
    // Comes after the loop because tiling arranges the children that exist at that moment.
    frame.Tile();
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == QStringLiteral("find") || mode == QStringLiteral("box") ||
        mode == QStringLiteral("input") || mode == QStringLiteral("open")) {
        // A modal dialog blocks its caller until it is closed, so it is started from a timer
        // inside the running event loop, with the frame already on screen.
        QTimer::singleShot(300, &frame, [&frame, mode] {
            if (mode == QStringLiteral("find")) {
                lfb::FindDialog dialog(&frame, "topic", false);
                dialog.exec();
            } else if (mode == QStringLiteral("box")) {
                lfb::AskYesNoCancel(&frame, "LeafBooks", "Leafbook '%s' has changed.  Save?",
                                    "/home/user/books/NOTES.LFB");
            } else if (mode == QStringLiteral("input")) {
                lfb::ui().inputLine(&frame, "Add A Topic", "Enter Topic Name", "", 254);
            } else {
                frame.OpenNotebook();
            }
        });
    } else if (argc > 1) {
        // A word not listed above converts to 0 and opens the first popup.
        const int popup = QString::fromLatin1(argv[1]).toInt();
        QTimer::singleShot(300, &frame, [&frame, popup] {
            const auto actions = frame.menuBar()->actions();
            // An index outside the bar, such as -1, opens nothing and leaves the plain tiled frame
            // to look at.
            if (popup >= 0 && popup < actions.size())
                frame.menuBar()->setActiveAction(actions[popup]);
        });
    }
    return app.exec();
}
