// Grabs the window "Änderungen" over a whole-school file as a PNG for looking at it, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "fChangesWindow.h"

#include "AppInput.h"
#include "AppTestEnv.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <iostream>

TEST_F(MainFormTest, ChangesWindowOfAWholeSchool) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    const QString Name = WholeSchoolFile(QStringLiteral("Schule.qvb7"));
    Start({Name});
    ASSERT_NE(CurrentProject(), nullptr);
    // What a teacher changes in an afternoon: grades, a text and absences of a few students.
    TMyAlbatrosProject& Project = *CurrentProject();
    for (int I = 0; I < 6; ++I) {
        TCourse& Course = *Project.Courses()->Item(I * 7);
        Course.Note2Id().SetValue(Project.Noten()->Item(I % 4)->AlbatrosId());
    }
    Project.Courses()->Item(3)->SetBeurteilung(QStringLiteral("Arbeitet im Unterricht aufmerksam mit."));
    Project.Students()->Item(1)->Fehltage().SetAsInt(4);
    Project.Students()->Item(1)->FehltageU().SetAsInt(1);
    Project.SetModified(true);
    // The command is on the ribbon of the lists.
    AppInput::Press(*Form, Qt::Key_F9);
    QElapsedTimer Clock;
    Clock.start();
    AppInput::ClickRibbon(*Form, Form->ChangesCommand);
    std::cout << "Fenster mit Liste nach " << Clock.elapsed() << " ms\n";
    TChangesWindow* Window = Form->ChangesWindow();
    ASSERT_NE(Window, nullptr);
    Window->resize(1000, 420);
    QTest::qWait(300);
    Window->grab().save(QDir(Folder).filePath(QStringLiteral("changes-view.png")));
}
