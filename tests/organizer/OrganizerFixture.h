#pragma once
// Shared set-up of the Organizer tests: a private current directory, a scripted Ui, notebook
// files written through the store, stand-in topic editors, and Organizers made for a frame
// that is never shown (they are not its children; the editors they open are).
#include "ScriptedUi.h"
#include "fileio/PendingRemovals.h"
#include "TempDir.h"
#include "organizer/Organizer.h"
#include "organizer/TopicEditorFactory.h"
#include "organizer/TopicListBox.h"
#include "recovery/WorkAreaRecord.h"
#include "resources/Commands.h"
#include "shell/OrganizerFrame.h"
#include "store/ImportMerge.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lfb::test {

// A topic editor as far as the Organizer sees one: found by its work path, asked before it
// closes.
class FakeEditor : public QWidget, public MdiChildInterface {
public:
    explicit FakeEditor(std::string path) : path_(std::move(path)) {}
    ChildKind Kind() const override { return KindTopicEditor; }
    std::string RegistryName() const override { return path_; }
    bool CanClose() override {
        ++asked;
        return allowClose;
    }
    bool HandleCommand(CommandId) override { return false; }
    QWidget* Widget() override { return this; }

    bool allowClose = true;
    int asked = 0;

private:
    std::string path_;
};

using Topics = std::vector<std::pair<std::string, std::string>>; // name, text

class OrganizerTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& organizer : organizers)
            delete organizer.data();
        for (auto& editor : editors)
            delete editor.data();
        frame.reset();
        Settle();
        MergeIdLine().clear();
        ImportIdLine().clear();
    }

    // Writes a notebook file holding `topics` at `path` (relative to the test's directory),
    // the names and texts in `encoding`.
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

    // An Organizer for `name` with a fresh work directory, read as its first paint reads it.
    TOrganizer* Open(const std::string& name) {
        TOrganizer* organizer = Make(name);
        organizer->LoadOnFirstPaint();
        return organizer;
    }

    TOrganizer* Make(const std::string& name) {
        auto* organizer = new TOrganizer(name, *MakeWorkDir(), frame.get(), name, editorFactory);
        organizers.emplace_back(organizer);
        return organizer;
    }

    // The open editor of the work file, as the Organizer finds it.
    MdiChildInterface* TopicEditorAt(const std::string& workPath) const {
        return frame->OpenTopicRegistry().Lookup(workPath);
    }

    static bool Run(TOrganizer* organizer, CommandId id) { return organizer->HandleCommand(id); }

    // Lets deferred deletions happen.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static std::vector<std::string> ListNames(TOrganizer* organizer) {
        std::vector<std::string> out;
        for (int i = 0; i < organizer->TopicList()->Count(); ++i)
            out.push_back(organizer->TopicList()->NameAt(i));
        return out;
    }

    static void SelectOnly(TOrganizer* organizer, std::vector<int> rows) {
        organizer->TopicList()->ClearSelection();
        for (int row : rows)
            organizer->TopicList()->Select(row);
    }

    static std::string WorkPath(TOrganizer* organizer, const std::string& topic) {
        return organizer->Book().topics.WorkPathOf(topic).value_or("");
    }

    // Opens a stand-in editor on `topic` through the Organizer.
    FakeEditor* OpenEditorOn(TOrganizer* organizer, const std::string& topic) {
        organizer->OpenTopicByName(topic);
        return static_cast<FakeEditor*>(TopicEditorAt(WorkPath(organizer, topic)));
    }

    // Work directories left in the test's directory.
    static std::vector<std::string> WorkDirsLeft() {
        std::vector<std::string> out;
        WaitForPendingRemovals();
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().starts_with("NTWORK"))
                out.push_back(entry.path().string());
        return out;
    }

    // The work files in `dir`: every file but the work area's record.
    static std::size_t FilesIn(const std::string& dir) {
        std::error_code ec;
        std::size_t n = 0;
        WaitForPendingRemovals();
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            n += entry.path().filename() != kWorkAreaRecordName;
        return n;
    }

    TempDir dir;
    ScriptedUi ui;
    // Never shown here; the fixtures that need a shown one replace it.
    std::unique_ptr<TOrganizerFrame> frame = std::make_unique<TOrganizerFrame>("LeafBooks");
    TopicEditorFactory editorFactory = [this](const TopicEditorRequest& request) {
        editorRequests.push_back(request);
        auto* editor = new FakeEditor(request.workPath);
        editors.emplace_back(editor);
        return static_cast<MdiChildInterface*>(editor);
    };
    std::vector<QPointer<TOrganizer>> organizers;
    std::vector<QPointer<FakeEditor>> editors;
    std::vector<TopicEditorRequest> editorRequests;
};

} // namespace lfb::test
