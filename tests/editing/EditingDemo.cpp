// A look at the editing windows: a notebook with two topic editors, one of them after a topic
// was dropped on it, and a text viewer, tiled. Not a test; run it under Xvfb and take a
// screenshot.  editing_demo [dialog]   ("dialog" leaves the Insert Jump dialog open)
#include "editing/InsertJumpDialog.h"
#include "editing/TextViewWindow.h"
#include "editing/TopicEdit.h"
#include "editing/TopicEditor.h"
#include "organizer/Organizer.h"
#include "organizer/OrganizerFactory.h"
#include "organizer/TopicEditorFactory.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtUi.h"
#include "messages/Messages.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <fstream>

namespace {

// Builds a small notebook on disk, opens it in a real frame and arranges its windows, then leaves
// them on show until the program is closed. WriteNotebook goes through the store: texts become
// work files, the topics point to them, and saving gathers them into one notebook. main sets up
// the application, the Ui and the frame, and leaves the rest to a timer that fires once the event
// loop runs.
void WriteNotebook(const std::string& path) {
    lfb::Notebook book;
    book.workDir = *lfb::MakeWorkDir();
    const std::pair<const char*, const char*> topics[] = {
        {"Main page", "Welcome to the notebook.\n\tA tab, then text.\nSee also \n"},
        {"Setup", "Install the program, then open a notebook.\nCaf\xE9 cr\xE8me \x80 5\n"},
        {"Printing", "Print from the File menu.\n"},
    };
    for (const auto& [name, text] : topics) {
        const std::string work = lfb::NextWorkFileName(book);
        lfb::WriteWorkFile(work, text);
        book.topics.AddTopic(name, work);
    }
    // AddTopic was given only the paths of the work files, so these must exist until the save is
    // done; the work area goes afterwards.
    lfb::SaveNotebook(book, path);
    lfb::RemoveWorkArea(book);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lfb::ApplyDialogLook(app);
    // Declared before the frame and so destroyed after it: the directory outlasts the windows that
    // use its files.
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    lfb::QtUi ui;
    WriteNotebook("NOTES.LFB");
    std::ofstream("README.TXT") << "A text file in the viewer\n  indented line\n\tand a tab\n";

    lfb::TOrganizerFrame frame(
        "LeafBooks", lfb::FrameWindows{.organizer = lfb::OrganizerFactoryFor(&lfb::MakeTopicEditor),
                                       .aboutBox = {},
                                       .textViewer = &lfb::ViewTextFile});
    ui.SetFrame(&frame);
    frame.resize(1000, 740);
    frame.move(0, 0);
    frame.show();
    const bool keepDialog = argc > 1 && QString::fromLatin1(argv[1]) == QStringLiteral("dialog");
    // Capturing by reference works because main's locals live until app.exec() returns.
    QTimer::singleShot(200, &frame, [&] {
        frame.OpenNotebookFile(
            QDir::current().absoluteFilePath(QStringLiteral("NOTES.LFB")).toStdString());
        auto* organizer = dynamic_cast<lfb::TOrganizer*>(frame.Children().front());
        // Loads the topics now instead of waiting for a paint, so that they can be opened by name
        // right away.
        organizer->LoadOnFirstPaint();
        organizer->OpenTopicByName("Setup");
        organizer->OpenTopicByName("Main page");
        // Open editors are registered under their work file's path, not the topic's name.
        auto* main = dynamic_cast<lfb::TTopicEditor*>(frame.OpenTopicRegistry().Lookup(
            organizer->Book().topics.WorkPathOf("Main page").value()));
        auto* viewer = new lfb::TTextViewWindow(
            &frame, QDir::current().absoluteFilePath(QStringLiteral("README.TXT")).toStdString());
        viewer->SetupWindow();
        frame.MakePendingChild(viewer);
        // Tiled only after the last window is added, so that all of them get a place.
        frame.Tile();
        frame.ActivateChild(main);

        // Drop "Setup" after "See also ".
        QTextCursor cursor(main->Editor()->document()->findBlockByNumber(2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        main->Editor()->setTextCursor(cursor);
        lfb::TTopicListBox* list = organizer->TopicList();
        list->ClearSelection();
        list->Select(list->FindExact("Setup"));
        // Set before DropTopics, which does not return while the Insert Jump dialog is open; the
        // timer fires inside the dialog's own event loop. With "dialog" no timer is set, and the
        // dialog waits for the user.
        if (!keepDialog)
            QTimer::singleShot(100, &frame, [] {
                // The dialog is created inside DropTopics, so it has to be looked for among the
                // top-level windows.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = dynamic_cast<lfb::TInsertJumpDialog*>(w)) {
                        d->JumpButton()->click();
                        d->OkButton()->click();
                    }
            });
        main->DropTopics(*list);
    });
    return app.exec();
}
