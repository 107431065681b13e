#include "KestrelForms.h"
#include "fMain.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uCommandLine.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uPrompts.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int TestEditCount = 5;
constexpr int TestEditBase = 11;

// Options for looking at the program and measuring it, taken out of the arguments before the main
// window sees them: "--screenshot PATH" saves the shown main window as a picture and ends,
// "--quit-after-show" ends once the shown main window has been drawn for the first time, "--test-edit"
// changes the open file's first students (as a teacher's typing would) so that a test can watch the autosave.
struct TRunOptions {
    QString ScreenshotPath;
    bool QuitAfterShow = false;
    bool TestEdit = false;
};

// Ends the program after the watched window's first paint, once that pass of drawing is over.
class TQuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && !FQuitting) {
            FQuitting = true;
            QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FQuitting = false;
};

TRunOptions TakeRunOptions(QStringList& Arguments) {
    TRunOptions Options;
    for (qsizetype Index = 1; Index < Arguments.size();) {
        if (Arguments.at(Index) == u"--screenshot" && Index + 1 < Arguments.size()) {
            Options.ScreenshotPath = Arguments.at(Index + 1);
            Arguments.remove(Index, 2);
        } else if (Arguments.at(Index) == u"--test-edit") {
            Options.TestEdit = true;
            Arguments.remove(Index);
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
        // What the teacher sees first is the window drawn, not merely shown.
        Main.installEventFilter(new TQuitAfterFirstPaint(&Main));
    }
}

// Absences of the first students, 11, 12, ...: what a test expects back from the recovery.
void MakeTestEdits() {
    TMyAlbatrosProject* Project = CurrentProject();
    if (!Project) {
        return;
    }
    const int Count = std::min(Project->Students()->Count(), TestEditCount);
    for (int Index = 0; Index < Count; ++Index) {
        Project->Students()->Item(Index)->Fehltage().SetAsInt(TestEditBase + Index);
    }
    Project->SetModified(true);
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> ExitCode = uCommandLine::HandleBeforeStart(argc, argv)) {
        return *ExitCode;
    }
    QApplication Application(argc, argv);
    QApplication::setApplicationName(LoadResString(uAppConsts::SApplicationTitle));
    QStringList Arguments = QApplication::arguments();
    const TRunOptions Options = TakeRunOptions(Arguments);

    const TStorageModule StorageModule;
    const TStylesModule StylesModule;
    TMainForm* Main = KestrelCreateForm<TMainForm>(Arguments);
    Main->show();
    ScheduleRunOptions(Options, *Main);
    if (Options.TestEdit) {
        QTimer::singleShot(0, Main, [] { MakeTestEdits(); });
    }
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
