// Opens the help viewer on a file, for looking at it by hand:
//   helpviewer_demo FILE [--keyword WORD] [--context NAME] [--popup NAME] [--index TEXT]
//   helpviewer_demo --help-on-help
#include "helpviewer/HelpWindow.h"
#include "helpviewer/QtHelpViewer.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lfb::helpview::QtHelpViewer viewer;
    const QStringList args = QApplication::arguments();
    if (args.size() >= 2 && args[1] == QLatin1StringView("--help-on-help")) {
        viewer.showHelpOnHelp("");
    } else if (args.size() >= 2) {
        const std::string file = args[1].toStdString();
        if (!viewer.showContents(file))
            return 1;
        for (int i = 2; i + 1 < args.size(); i += 2) {
            const std::string value = args[i + 1].toStdString();
            auto* w = viewer.window();
            if (args[i] == QLatin1StringView("--keyword"))
                viewer.showKeyword(file, value);
            else if (args[i] == QLatin1StringView("--context"))
                w->showContext(value);
            else if (args[i] == QLatin1StringView("--index"))
                w->showIndex(args[i + 1]);
            else if (args[i] == QLatin1StringView("--popup"))
                QTimer::singleShot(300, w,
                                   [w, value] { w->runMacro("PopupId(`',`" + value + "')"); });
        }
    } else {
        return 2;
    }
    return app.exec();
}
