// Grabs the password dialog as a PNG when MYALBATROS_SCREENSHOT_DIR names a folder; skipped otherwise.
#include "fPasswordDialog.h"

#include "../forms/KestrelGuiTestEnv.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest/QTest>

TEST(fPasswordDialogScreenshot, TypedPassword) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    TPasswordDialog Dialog;
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    QTest::keyClicks(Dialog.PasswordEdit(), QStringLiteral("geheim"));
    EXPECT_TRUE(Dialog.grab().save(QDir(Folder).filePath(QStringLiteral("password-dialog.png"))));
}
