#include "platform/qt/FileDialog.h"

#include "platform/qt/AnsiText.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QTreeView>

namespace lfb {
namespace {

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Qt's dialog gives its columns and places list fixed widths, which cut "Date Modified" and
// "Computer": the detail columns fit their contents and the name takes the rest.
void FitColumns(QFileDialog& dialog) {
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        constexpr int kPlacesMargin = 12;
        places->setMinimumWidth(places->sizeHintForColumn(0) + places->frameWidth() * 2 +
                                kPlacesMargin);
    }
}

} // namespace

QString RequestFileDialog::NameFilter(const FileRequest& request) {
    const QString description = AnsiToQString(request.filterDescription);
    const QString pattern = AnsiToQString(request.filterPattern);
    if (pattern.isEmpty())
        return description;
    if (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

RequestFileDialog::RequestFileDialog(const FileRequest& request)
    : QFileDialog(request.owner), request_(request) {
    // Qt's own dialog, so that a rejected name can keep it open.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(AnsiToQString(request.title));
    setDirectory(QDir::currentPath());
    if (!request.filterDescription.empty() || !request.filterPattern.empty()) {
        QStringList filters{NameFilter(request)};
        for (const std::string& type : request.otherTypes) {
            FileRequest other = request;
            other.filterDescription = type;
            filters.append(NameFilter(other));
        }
        setNameFilters(filters);
        if (request.type > 0 && request.type < filters.size())
            selectNameFilter(filters.at(request.type));
    }
    setDefaultSuffix(AnsiToQString(request.defaultExtension));
    if (request.kind == FileRequest::Kind::Save) {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        if (!(request.flags & fileflag::OverwritePrompt))
            setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((request.flags & fileflag::FileMustExist) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    }
    // The name field starts with the request's name, a pattern such as "*.LFB" included.
    if (!request.initialName.empty())
        selectFile(PathToQString(request.initialName));
    FitColumns(*this);
}

void RequestFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
        QFileDialog::accept(); // an empty name or a folder: the dialog handles it
        return;
    }
    const QFileInfo chosen(files.first());
    if (HasWildcard(chosen.fileName())) {
        // A pattern in the name field filters the list instead of naming a file.
        setNameFilter(chosen.fileName());
        return;
    }
    if ((request_.flags & fileflag::NoReadOnlyReturn) && chosen.exists() && !chosen.isWritable()) {
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1\nThis file is read-only.\nUse a different file name.").arg(chosen.fileName()));
        return;
    }
    if (request_.accept && !request_.accept(QStringToPath(chosen.filePath())))
        return; // rejected: the dialog stays open
    QFileDialog::accept();
}

int RequestFileDialog::ChosenType() const {
    return std::max(0, static_cast<int>(nameFilters().indexOf(selectedNameFilter())));
}

std::string RequestFileDialog::ChosenPath() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string{} : QStringToPath(files.first());
}

} // namespace lfb
