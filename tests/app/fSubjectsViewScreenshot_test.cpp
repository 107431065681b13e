// Grabs the subjects view over a whole-school file as PNGs for looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "fSubjectsView.h"

#include "AppInput.h"
#include "AppTestEnv.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

TEST_F(MainFormTest, SubjectsViewOfAWholeSchool) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    const QString Name = WholeSchoolFile(QStringLiteral("Schule.qvb7"));
    Start({Name});
    Form->resize(1400, 900);
    AppInput::Press(*Form, Qt::Key_F10);
    ASSERT_NE(dynamic_cast<TSubjectsView*>(LiveView(TMyAlbatrosViews::viewSubjects)), nullptr);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    QTest::qWait(300);
    Form->grab().save(QDir(Folder).filePath(QStringLiteral("subjects-view.png")));
    QComboBox* Filter = Form->GradeTypeFilterCombo->ComboBox();
    Filter->setCurrentIndex(Filter->findData(1));
    QTest::qWait(200);
    Form->grab().save(QDir(Folder).filePath(QStringLiteral("subjects-view-points.png")));
}
