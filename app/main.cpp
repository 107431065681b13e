#include "KestrelForms.h"
#include "fMain.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uPrompts.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

namespace {

// Options for looking at the program and measuring it, taken out of the arguments before the main
// window sees them: "--screenshot PATH" saves the shown main window as a picture and ends,
// "--quit-after-show" ends as soon as the main window is shown.
struct TRunOptions {
    QString ScreenshotPath;
    bool QuitAfterShow = false;
};

TRunOptions TakeRunOptions(QStringList& Arguments) {
    TRunOptions Options;
    for (qsizetype Index = 1; Index < Arguments.size();) {
        if (Arguments.at(Index) == u"--screenshot" && Index + 1 < Arguments.size()) {
            Options.ScreenshotPath = Arguments.at(Index + 1);
            Arguments.remove(Index, 2);
        } else if (Arguments.at(Index) == u"--quit-after-show") {
            Options.QuitAfterShow = true;
            Arguments.remove(Index);
        } else {
            ++Index;
        }
    }
    return Options;
}

void ScheduleRunOptions(const TRunOptions& Options, TMainForm& Main) {
    if (!Options.ScreenshotPath.isEmpty()) {
        // Long enough for the layout to settle and the splash window to have gone.
        QTimer::singleShot(1600, &Main, [&Main, Path = Options.ScreenshotPath] {
            Main.grab().save(Path);
            QApplication::quit();
        });
    } else if (Options.QuitAfterShow) {
        QTimer::singleShot(0, &Main, [] { QApplication::quit(); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    QApplication::setApplicationName(LoadResString(uAppConsts::SApplicationTitle));
    QStringList Arguments = QApplication::arguments();
    const TRunOptions Options = TakeRunOptions(Arguments);

    const TStorageModule StorageModule;
    const TStylesModule StylesModule;
    TMainForm* Main = KestrelCreateForm<TMainForm>(Arguments);
    Main->show();
    ScheduleRunOptions(Options, *Main);
    const int ExitCode = QApplication::exec();
    try {
        KestrelFreeForm(Main);
    } catch (const std::exception& Error) {
        // The preferences could not be written: say so once instead of ending in a crash.
        TPrompts().ShowError(
            nullptr, LoadResString(uAppConsts::SCaptionError),
            FormatResString(uAppConsts::SOptionsSaveFailed, {QString::fromUtf8(Error.what())}));
    }
    return ExitCode;
}
