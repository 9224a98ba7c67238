#pragma once
// The program's bitmaps, icons and cursors, compiled in with the Qt resource system and found
// by resource name without regard to letter case ("DirIcon", "DIRICON" and "diricon" are one
// icon). Each kind has its own names, as resources of different types do: LoadBitmap does not
// find an icon. Needs a QGuiApplication.
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace lfb {

// Bitmap resources: "INTRODPIC" (250 x 245) and "LICENSE" (230 x 230) of the About box,
// "UNOPEN_NOTE" and "OPEN_NOTE" (24 x 14) of the topic list. A null pixmap for any other name.
QPixmap LoadBitmap(const char* name);

// Icon resources, each with a 32 x 32 and a 16 x 16 image: "APPLICON" (the program),
// "DirIcon" (Organizer), "EditIcon" (topic editor), "TXTVIEW" (text viewer). A null icon for
// any other name.
QIcon LoadIcon(const char* name);

// Cursor resources (32 x 32, hot spot at the arrow's tip): "NOTE_CURSOR" (one topic dragged)
// and "MULTNOTE_CURSOR" (several topics dragged). Any other name gives the standard arrow.
QCursor LoadCursor(const char* name);

} // namespace lfb
