// Writes the program's icon as PNG files for the desktop's icon theme, from the same drawing
// the editor uses for its windows.
#include "shell/Icons.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: ormix_icon_render OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QIcon icon = MakeOrmixIcon(OrmixIcon::Application);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (size <= 0 || !out.mkpath(folder) || !icon.pixmap(size, size).save(out.filePath(folder + "/ormix.png"))) {
            std::fprintf(stderr, "ormix_icon_render: cannot write the %s px icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
