// Grabs the main window on a whole-school file, its application menu with recent files, the help
// tab, the splash window and the version dialog as PNGs for looking at them, when MYALBATROS_SCREENSHOT_DIR
// names a folder (run under a real display server); skipped otherwise.
#include "AppInput.h"
#include "AppTestEnv.h"

#include "KestrelRibbon.h"
#include "fAboutDialog.h"
#include "fSplashScreen.h"
#include "uProject.h"

#include <QDir>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

class MainFormScreenshot : public MainFormTest {};

TEST_F(MainFormScreenshot, MainWindowMenuHelpTabAndVersionDialog) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    const QString Name = WholeSchoolFile(QStringLiteral("Gesamtschule.qvb7"));
    Start();
    Prompts->OpenFileNames.push_back(Name);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_O);
    QTest::qWait(200);
    Form->grab().save(QDir(Folder).filePath(QStringLiteral("app-main-window.png")));

    TKestrelApplicationMenu* Menu = Form->Ribbon()->ApplicationMenu();
    Menu->Popup(*Form->Ribbon()->ApplicationButton());
    QTest::qWait(200);
    Menu->grab().save(QDir(Folder).filePath(QStringLiteral("app-menu.png")));
    Menu->hide();

    Form->Ribbon()->SetActiveTab(Form->HelpRibbonTab);
    QTest::qWait(100);
    Form->Ribbon()->grab().save(QDir(Folder).filePath(QStringLiteral("app-help-tab.png")));

    TSplashScreenWindow Splash;
    Splash.show();
    QTest::qWait(300);
    Splash.grab().save(QDir(Folder).filePath(QStringLiteral("app-splash.png")));
    Splash.hide();

    TAboutDialog Dialog(Form.get());
    Dialog.show();
    QTest::qWait(100);
    Dialog.grab().save(QDir(Folder).filePath(QStringLiteral("app-about.png")));
}

}  // namespace
