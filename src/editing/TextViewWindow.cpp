#include "editing/TextViewWindow.h"

#include "editing/EditorTexts.h"
#include "editing/TopicEdit.h"
#include "platform/qt/AnsiText.h"
#include "resources/Commands.h"
#include "resources/Images.h"
#include "messages/Messages.h"
#include "shell/OrganizerFrame.h"

#include <QStringDecoder>

#include <algorithm>
#include <new>

namespace lfb {

using namespace editing;

namespace {
// Files the user may not write are the usual case here (documentation, system files), and
// the viewer never writes: so they are accepted.
constexpr unsigned kViewDialogFlags = fileflag::FileMustExist | fileflag::HideReadOnly;
} // namespace

TTextViewWindow::TTextViewWindow(TOrganizerFrame* frame, const std::string& path)
    : RVEditChild(frame, {}, path) {
    kind_ = KindTextViewer;
    LoadKindMenu();
    setObjectName(QString::fromLatin1(kWindowClass));
    setProperty("windowClass", QString::fromLatin1(kWindowClass));
    setWindowIcon(LoadIcon(kIconName));
    // A path is the file system's bytes, not program text.
    setWindowTitle(PathToQString(path));
}

TextEncoding TTextViewWindow::EncodingOfFile(std::string_view bytes) const {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return TextEncoding::Windows1252;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

void TTextViewWindow::SetUp() {
    RVEditChild::SetUp();
    Editor()->SetViewOnly();
}

bool TTextViewWindow::HandleCommand(CommandId id) {
    switch (id) {
    case CommandId::CloseChild:
        CloseWindow();
        return true;
    case CommandId::PrintTopic:
    case CommandId::EditCopy:
    case CommandId::EditFind:
    case CommandId::EditFindNext:
        return RVEditChild::HandleCommand(id);
    default:
        return false;
    }
}

void ViewTextFile(TOrganizerFrame* frame) {
    if (!frame)
        return;
    FileRequest request =
        TextFileRequest(FileRequest::Kind::Open, frame, LoadMessage(message::OpenTextFileTitle),
                        kTextFilesPattern, kViewDialogFlags);
    request.defaultExtension = kViewDefaultExtension;
    const std::optional<std::string> path = ui().chooseFile(request);
    if (!path)
        return;
    TTextViewWindow* viewer = nullptr;
    try {
        viewer = new TTextViewWindow(frame, *path);
    } catch (const std::bad_alloc&) {
        ShowError(LoadMessage(msg::NoMemory));
        return;
    }
    viewer->SetupWindow();
    frame->MakePendingChild(viewer);
}

} // namespace lfb
