/*
 * Checks the splash screen, the about dialog and the welcome view by building each window and
 * comparing its sizes, flags, texts and closing behaviour with fixed values. The first two tests
 * create their windows directly, while the welcome test uses the main form fixture and a current
 * project. Order matters there: the project is made current before the view is created, the view
 * is freed next, and the current project is reset last.
 */
#include "AppTestEnv.h"

#include "fAboutDialog.h"
#include "fSplashScreen.h"
#include "fWelcomeView.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uVersion.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

const QString ThreePartVersion = QStringLiteral("Version %1.%2.%3")
                                     .arg(ProgramVersion.Major)
                                     .arg(ProgramVersion.Minor)
                                     .arg(ProgramVersion.Release);

TEST(SplashScreen, IsABorderlessPictureOnTopThatFadesAndClosesWhenItsTimerHasRun) {
    // Created with new and not deleted here, because the window deletes itself once it has closed.
    // An object on the stack would be destroyed twice.
    TSplashScreenWindow* Splash = new TSplashScreenWindow;
    // A QPointer turns null when its object is destroyed, so the wait below proves that the window
    // was freed and not merely hidden.
    const QPointer<TSplashScreenWindow> Watch(Splash);
    EXPECT_EQ(Splash->size(), QSize(500, 500));
    EXPECT_TRUE(Splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Splash->VersionLabel()->text(), ThreePartVersion);
    EXPECT_EQ(Splash->Timer().interval(), 1000);
    Splash->show();
    Splash->Timer().start();
    // The timer closes the window after fading it out; the window frees itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watch.isNull(); }, 5000));
}

TEST(AboutDialog, ShowsNameVersionAndLegalLineAndClosesOnEscape) {
    TAboutDialog Dialog;
    EXPECT_EQ(Dialog.size(), QSize(600, 220));
    EXPECT_EQ(Dialog.minimumSize(), Dialog.maximumSize());
    EXPECT_EQ(Dialog.ProductLabel()->text(), u"MYALBATROS");
    EXPECT_TRUE(Dialog.ProductLabel()->font().bold());
    EXPECT_EQ(Dialog.VersionLabel()->text(), ThreePartVersion + QStringLiteral(".0"));
    EXPECT_FALSE(Dialog.LegalLabel()->text().isEmpty());
    EXPECT_EQ(Dialog.CloseButton()->text(), u"Schließen");
    Dialog.show();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    EXPECT_FALSE(Dialog.isVisible());
    // Shown again because Escape has already hidden the dialog. Without this the last check would
    // hold even if the button did nothing.
    Dialog.show();
    Dialog.CloseButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
}

// Lets a unique_ptr release the view through KestrelFreeForm instead of a plain delete, also when
// a test leaves its scope early.
struct TWelcomeViewDeleter {
    void operator()(TWelcomeView* View) const { KestrelFreeForm(View); }
};

class WelcomeView : public MainFormTest {};

// A project that is no file on disk (never saved) has no directory and no file times to show.
TEST_F(WelcomeView, ShowsTheFactsOfAProjectWithoutFile) {
    const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, 7);
    SetCurrentProject(Project.get());
    {
        const std::unique_ptr<TWelcomeView, TWelcomeViewDeleter> View(KestrelCreateForm<TWelcomeView>());
        EXPECT_EQ(LiveView(TMyAlbatrosViews::viewWelcome), View.get());
        EXPECT_EQ(View->objectName(), u"WelcomeView");
        EXPECT_EQ(View->StudentsText()->text(), u"Anzahl der Schüler: 3");
        EXPECT_EQ(View->FilepathText()->text(), u"Verzeichnis: ");
        EXPECT_EQ(View->CreatedOnText()->text(), u"Erstellt: unbekannt");
        EXPECT_EQ(View->ChangedOnText()->text(), u"Geändert: unbekannt");
        EXPECT_EQ(View->SignatureText()->text(), QStringLiteral("Signatur: %1, ID = %2")
                                                     .arg(Project->TeacherName())
                                                     .arg(Project->TeacherId().AsInt()));
        EXPECT_TRUE(View->DescriptionMemo()->isReadOnly());
    }
    // The inner block has freed the view, which must also have removed it from the live views.
    EXPECT_EQ(LiveView(TMyAlbatrosViews::viewWelcome), nullptr);
    // The current project was handed over as a bare pointer while Project kept ownership, so it is
    // cleared before Project is destroyed.
    SetCurrentProject(nullptr);
}

}  // namespace
