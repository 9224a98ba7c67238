// A frame with two Organizers for looking at the topic list on a real X server (Xvfb): the
// first notebook has two topics open in topic editors and three topics selected. It prints
// where each line of the first list, the middle of the second list and the middle of the
// first editor's text are on the screen, then takes commands on standard input, one a line:
//   shot FILE   saves the screen, with the current drag cursor drawn at the pointer (X
//               screenshots leave the cursor out);
//   names       prints every Organizer's topics;
//   select TEXT shows the select-topic dialog of the first Organizer with TEXT typed;
//   quit        ends at once, asking nothing.
// look.sh drives it with xdotool, in a folder of its own.
#include "editing/TopicEditor.h"
#include "organizer/Organizer.h"
#include "organizer/OrganizerFactory.h"
#include "organizer/SelectTopicDialog.h"
#include "organizer/TopicEditorFactory.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtUi.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace lfb {
namespace {

void WriteNotebookFile(const std::string& path, const std::vector<std::string>& names) {
    Notebook book;
    book.workDir = *MakeWorkDir();
    for (const auto& name : names) {
        const std::string work = NextWorkFileName(book);
        WriteWorkFile(work, "Text of " + name);
        book.topics.AddTopic(name, work);
    }
    SaveNotebook(book, path);
    RemoveWorkArea(book);
}

void PrintPlaces(TOrganizer* first, TOrganizer* second, QWidget* editor) {
    TTopicListBox* list = first->TopicList();
    for (int i = 0; i < list->Count(); ++i) {
        const QPoint at = list->viewport()->mapToGlobal(list->LineRect(i).center());
        std::printf("row %d %d %d\n", i, at.x(), at.y());
    }
    QWidget* target = second->TopicList()->viewport();
    const QPoint middle = target->mapToGlobal(target->rect().center());
    std::printf("target %d %d\n", middle.x(), middle.y());
    QWidget* text = editor->focusProxy() ? editor->focusProxy() : editor;
    const QPoint inside = text->mapToGlobal(text->rect().center());
    std::printf("editor %d %d\n", inside.x(), inside.y());
    std::fflush(stdout);
}

void Shot(const TOrganizerFrame& frame, const QString& file) {
    QPixmap shot = frame.screen()->grabWindow(0);
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor) {
        QPainter painter(&shot);
        painter.drawPixmap(QCursor::pos() - cursor->hotSpot(), cursor->pixmap());
    }
    shot.save(file);
    std::printf("saved %s\n", qPrintable(file));
}

void PrintNames(const TOrganizerFrame& frame) {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        if (auto* organizer = dynamic_cast<TOrganizer*>(window->widget())) {
            std::printf("%s:", organizer->NotebookName().c_str());
            for (int i = 0; i < organizer->TopicList()->Count(); ++i)
                std::printf(" [%s]", organizer->TopicList()->NameAt(i).c_str());
            std::printf("\n");
        }
}

void ShowSelectDialog(TOrganizerFrame& frame, const std::string& typed) {
    auto* organizer = dynamic_cast<TOrganizer*>(frame.MdiArea()->subWindowList().at(0)->widget());
    auto* dialog = new TSelectTopicDialog(organizer, organizer->TopicList());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->Entry()->setText(QString::fromStdString(typed));
}

} // namespace
} // namespace lfb

int main(int argc, char** argv) {
    using namespace lfb;
    QApplication app(argc, argv);
    ApplyDialogLook(app);
    QtUi ui;
    WriteNotebookFile("A.LFB", {"Accounts & budget", "Birthdays", "Chapter one", "Chapter two",
                                "Draft letter", "Garden plan", "Holiday", "Ideas", "Journal",
                                "Kitchen", "Notes on Qt &&", "Recipes"});
    WriteNotebookFile("B.LFB", {"Archive", "Weekly review"});

    TOrganizerFrame frame("LeafBooks",
                          FrameWindows{.organizer = OrganizerFactoryFor(&MakeTopicEditor),
                                       .aboutBox = {},
                                       .textViewer = {}});
    ui.SetFrame(&frame);
    frame.setGeometry(0, 0, 1000, 700);
    frame.show();

    QTimer::singleShot(300, &frame, [&frame] {
        frame.OpenNotebookFile("A.LFB");
        auto* first = dynamic_cast<TOrganizer*>(frame.ActiveChild());
        frame.OpenNotebookFile("B.LFB");
        auto* second = dynamic_cast<TOrganizer*>(frame.ActiveChild());
        // Once both have read their notebooks.
        QTimer::singleShot(300, &frame, [&frame, first, second] {
            first->SubWindow()->setGeometry(10, 10, 440, 400);
            second->SubWindow()->setGeometry(470, 10, 440, 400);
            first->OpenTopicByName("Chapter two");
            first->OpenTopicByName("Holiday");
            const QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList();
            windows.at(2)->setGeometry(20, 420, 330, 200);
            windows.at(3)->setGeometry(370, 420, 330, 200);
            TTopicListBox* list = first->TopicList();
            list->ClearSelection();
            for (int row : {1, 2, 3})
                list->Select(row);
            frame.ActivateChild(first);
            PrintPlaces(first, second, windows.at(2)->widget());
        });
    });

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "quit") {
                // Without closing the windows: the notebook that took the drop would ask
                // whether to save it. The work folders go with the caller's folder.
                std::fflush(stdout);
                ::_exit(0);
            } else if (command.rfind("shot ", 0) == 0)
                Shot(frame, QString::fromStdString(command.substr(5)));
            else if (command == "names")
                PrintNames(frame);
            else if (command.rfind("select ", 0) == 0)
                ShowSelectDialog(frame, command.substr(7));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
