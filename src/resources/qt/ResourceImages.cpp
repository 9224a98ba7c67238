#include "resources/qt/ResourceImages.h"

#include <QDirIterator>
#include <QFileInfo>

namespace lfb {

QString ResourceImagePath(std::string_view name) {
    const QString wanted = QString::fromLatin1(name.data(), qsizetype(name.size()));
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

QIcon ResourceIcon(std::string_view name) {
    const QString path = ResourceImagePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

} // namespace lfb
