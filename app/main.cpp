// The LeafBooks program: installs the Qt user interface, printing and the help viewer,
// and runs the application object with the windows its frame makes.
#include "app/ProgramArguments.h"
#include "app/Windows.h"
#include "helpfile/HelpFileReader.h"
#include "helpviewer/QtHelpViewer.h"
#include "platform/HelpViewer.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtUi.h"
#include "printing/QtPrinting.h"
#include "shell/MdiApp.h"
#include "version/Version.h"

#include <QApplication>
#include <QDialog>

#include <optional>

int main(int argc, char** argv) {
    if (const std::optional<int> answered = lfb::app::AnswerInformationOptions(argc, argv))
        return *answered;
    QApplication qapp(argc, argv); // takes Qt's own options out of argv
    const lfb::app::FileArgument argument = lfb::app::ParseFileArgument(argc, argv);
    if (!argument.ok)
        return lfb::app::kExitUsage;
    QApplication::setApplicationName(QStringLiteral("LeafBooks"));
    QApplication::setApplicationVersion(QString::fromLatin1(lfb::kVersion));
    // The installed desktop entry's name, by which the desktop finds the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.leafbooks.LeafBooks"));
    lfb::ApplyDialogLook(qapp);

    lfb::QtUi ui;
    lfb::QtPrinting printing; // the Print dialog and the status dialog of print jobs
    // The program's own help and the help files made from notebooks open in the built-in
    // viewer (or in the program LEAFBOOKS_HELP_VIEWER names).
    lfb::helpview::QtHelpViewer help;
    lfb::installHelpViewer(&help);

    const std::string& file = argument.file;
    int status = 0;
    if (!file.empty() && lfb::help::isHelpFile(file)) {
        // A help file, whatever its name, opens in the viewer alone: no frame, and no
        // single-instance rule, so help can be read beside a running LeafBooks.
        status = help.showContents(file) ? QApplication::exec() : lfb::kExitStartupFailed;
    } else {
        lfb::MDIApp app(file, lfb::app::ProgramWindows());
        status = app.Run();
    }
    lfb::installHelpViewer(nullptr);
    return status;
}
