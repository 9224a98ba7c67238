// lfb_export_icon PICTURE SIZE OUTPUT.png: one of the program's pixel-art pictures, enlarged
// by a whole factor to SIZE x SIZE without smoothing (so its pixels stay sharp), as a PNG for
// the desktop's icon theme.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lfb_export_icon PICTURE SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLatin1(argv[2]).toInt();
    if (picture.isNull() || picture.width() != picture.height() || size <= 0 ||
        size % picture.width() != 0) {
        std::fprintf(stderr, "lfb_export_icon: %s cannot become a %s-pixel icon\n", argv[1],
                     argv[2]);
        return 1;
    }
    const QImage icon = picture.convertToFormat(QImage::Format_ARGB32)
                            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "lfb_export_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
