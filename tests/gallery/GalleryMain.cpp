#include "GalleryMain.h"

#include "Gallery.h"
#include "IDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The offscreen platform's screen is 800x600 unless a configuration says otherwise; the
// windows are looked at on a screen of an operator's desk.
QByteArray operatorScreen(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return "offscreen";
    file.write(R"({"screens": [{"name": "gallery", "x": 0, "y": 0, "width": 1280, "height": 1024,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + path.toUtf8();
}

} // namespace

int galleryMain(int argc, char** argv, const QString& program, const std::function<void(Gallery&)>& windows)
{
    const QTemporaryDir settings;
    // Offscreen also where there is a display: nothing waits for an operator.
    qputenv("QT_QPA_PLATFORM", operatorScreen(settings));
    QApplication application(argc, argv);
    initMessageDialogDefaults();
    const QString folder =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery")).absolutePath();
    Gallery gallery(folder, QStringLiteral("index-%1.txt").arg(program));
    const QString problem = gallery.prepareDemo();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "zorv_gallery_%s: %s\n", qPrintable(program), qPrintable(problem));
        return 1;
    }
    QDir::setCurrent(gallery.home());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::fprintf(stderr, "zorv_gallery_%s: screen %dx%d, pictures in %s\n", qPrintable(program),
                 screen.width(), screen.height(), qPrintable(folder));
    windows(gallery);
    return gallery.failed() ? 1 : 0;
}
