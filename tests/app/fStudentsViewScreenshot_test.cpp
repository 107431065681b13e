// Grabs the students view's pages over a whole-school file as PNGs for looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "fStudentsView.h"

#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelPageControl.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QDir>
#include <QTest>

TEST_F(MainFormTest, StudentsViewPagesOfAWholeSchool) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    const QString Name = WholeSchoolFile(QStringLiteral("Schule.qvb7"));
    Start({Name});
    Form->resize(1400, 900);
    AppInput::Press(*Form, Qt::Key_F9);
    auto* View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(View, nullptr);
    AppInput::Press(*Form, Qt::CTRL | Qt::Key_PageDown);
    QTest::qWait(300);
    const QList<std::pair<QWidget*, QString>> Pages{
        {View->AchievementSheet(), QStringLiteral("students-view.png")},
        {View->CertificateDataSheet(), QStringLiteral("students-certificate-data.png")},
        {View->CertificateCommentsSheet(), QStringLiteral("students-comments.png")}};
    for (const auto& [Page, File] : Pages) {
        View->PageControl()->setCurrentWidget(Page);
        QTest::qWait(200);
        Form->grab().save(QDir(Folder).filePath(File));
    }
}
