#include "resources/Images.h"

#include <QByteArray>
#include <QString>

// Q_INIT_RESOURCE must stand outside any namespace. The images live in a static library, so
// nothing registers them unless this is called.
static void initImageResources() { Q_INIT_RESOURCE(images); }

namespace lfb {
namespace {

enum class Kind { Bitmap, Icon, Cursor };

struct ImageEntry {
    const char* name;
    Kind kind;
    const char* file;      // under :/lfb/images/
    const char* smallFile; // the 16 x 16 image of an icon, else nullptr
    int hotX = 0;          // cursors only
    int hotY = 0;
};

constexpr ImageEntry kImages[] = {
    {"INTRODPIC", Kind::Bitmap, "introdpic.xpm", nullptr},
    {"LICENSE", Kind::Bitmap, "license.xpm", nullptr},
    {"UNOPEN_NOTE", Kind::Bitmap, "unopen_note.xpm", nullptr},
    {"OPEN_NOTE", Kind::Bitmap, "open_note.xpm", nullptr},
    {"APPLICON", Kind::Icon, "applicon.xpm", "applicon16.xpm"},
    {"DIRICON", Kind::Icon, "diricon.xpm", "diricon16.xpm"},
    {"EDITICON", Kind::Icon, "editicon.xpm", "editicon16.xpm"},
    {"TXTVIEW", Kind::Icon, "txtview.xpm", "txtview16.xpm"},
    {"NOTE_CURSOR", Kind::Cursor, "note_cursor.xpm", nullptr, 0, 0},
    {"MULTNOTE_CURSOR", Kind::Cursor, "multnote_cursor.xpm", nullptr, 0, 0},
};

const ImageEntry* findImage(const char* name, Kind kind) {
    static const bool registered = (initImageResources(), true);
    (void)registered;
    if (!name)
        return nullptr;
    for (const ImageEntry& entry : kImages)
        if (entry.kind == kind && qstricmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

QString resourcePath(const char* file) {
    return QStringLiteral(":/lfb/images/") + QLatin1StringView(file);
}

} // namespace

QPixmap LoadBitmap(const char* name) {
    const ImageEntry* entry = findImage(name, Kind::Bitmap);
    return entry ? QPixmap(resourcePath(entry->file)) : QPixmap();
}

QIcon LoadIcon(const char* name) {
    const ImageEntry* entry = findImage(name, Kind::Icon);
    if (!entry)
        return QIcon();
    QIcon icon;
    icon.addFile(resourcePath(entry->file));
    if (entry->smallFile)
        icon.addFile(resourcePath(entry->smallFile));
    return icon;
}

QCursor LoadCursor(const char* name) {
    const ImageEntry* entry = findImage(name, Kind::Cursor);
    if (!entry)
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap(resourcePath(entry->file)), entry->hotX, entry->hotY);
}

} // namespace lfb
