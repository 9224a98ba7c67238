#pragma once
// Shared set-up of the editing tests: a private current directory, a scripted Ui, a shown
// frame that makes real Organizers, topic editors and text viewers, and helpers to write
// notebooks and files and to reach the windows.
#include "ScriptedUi.h"
#include "TempDir.h"
#include "editing/TextViewWindow.h"
#include "editing/TopicEdit.h"
#include "editing/TopicEditor.h"
#include "messages/Messages.h"
#include "organizer/Organizer.h"
#include "organizer/OrganizerFactory.h"
#include "organizer/TopicListBox.h"
#include "resources/Commands.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lfb::test {

using Topics = std::vector<std::pair<std::string, std::string>>; // name, text
using Texts = std::vector<std::string>;

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A double click as the mouse makes it: press, release, double click, release.
inline void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Lets deferred deletions happen.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<TOrganizerFrame>(
            "LeafBooks", FrameWindows{.organizer = OrganizerFactoryFor(&MakeTopicEditor),
                                      .aboutBox = {},
                                      .textViewer = &ViewTextFile});
        frame->resize(900, 700);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QCoreApplication::processEvents(); // the first paint's start-up
    }

    void TearDown() override {
        frame.reset();
        Settle();
    }

    // A notebook file holding `topics`, at `path` in the test's directory. The notebook ends
    // each stored text with a line end, so an editor shows a text without one with "\r\n"
    // added.
    std::string WriteNotebook(const std::string& path, const Topics& topics,
                              TextEncoding encoding = TextEncoding::Windows1252) {
        Notebook book;
        book.encoding = encoding;
        book.workDir = *MakeWorkDir();
        for (const auto& [name, text] : topics) {
            const std::string work = NextWorkFileName(book);
            EXPECT_TRUE(WriteWorkFile(work, text));
            EXPECT_TRUE(book.topics.AddTopic(name, work));
        }
        EXPECT_TRUE(SaveNotebook(book, path));
        RemoveWorkArea(book);
        return path;
    }

    // The Organizer of `path`, opened by the frame and read at its first paint.
    TOrganizer* OpenNotebook(const std::string& path) {
        EXPECT_TRUE(frame->OpenNotebookFile(path));
        QPointer<TOrganizer> organizer = dynamic_cast<TOrganizer*>(frame->ActiveChild());
        for (int i = 0; organizer && !organizer->IsLoaded() && i < 100; ++i)
            QCoreApplication::processEvents();
        return organizer;
    }

    // A notebook of `topics` opened in the frame.
    TOrganizer* OpenBook(const Topics& topics, const std::string& path = "BOOK.LFB",
                         TextEncoding encoding = TextEncoding::Windows1252) {
        return OpenNotebook(WriteNotebook(path, topics, encoding));
    }

    static std::string WorkPath(TOrganizer* organizer, const std::string& topic) {
        return organizer->Book().topics.WorkPathOf(topic).value_or("");
    }

    // The open topic editor of the work file.
    MdiChildInterface* TopicEditorAt(const std::string& workPath) const {
        return frame->OpenTopicRegistry().Lookup(workPath);
    }

    // The editor of `topic`, opened (or brought forward) through its Organizer.
    TTopicEditor* Edit(TOrganizer* organizer, const std::string& topic) {
        organizer->OpenTopicByName(topic);
        return dynamic_cast<TTopicEditor*>(TopicEditorAt(WorkPath(organizer, topic)));
    }

    TTopicEditor* ActiveEditor() const { return dynamic_cast<TTopicEditor*>(frame->ActiveChild()); }

    bool Run(CommandId id) { return frame->DispatchCommand(id); }

    // Puts the caret at byte `at` of the editor's text (a line end counts two).
    static void PutCaret(TTopicEdit* edit, int at) {
        QTextCursor cursor(edit->document());
        int chars = 0;
        for (int bytes = 0; bytes < at; ++chars)
            bytes += edit->document()->characterAt(chars) == QChar::ParagraphSeparator ? 2 : 1;
        cursor.setPosition(chars);
        edit->setTextCursor(cursor);
    }

    TempDir dir;
    ScriptedUi ui;
    std::unique_ptr<TOrganizerFrame> frame;

private:
};

} // namespace lfb::test
