/*
 * Checks the about dialog's size, its texts and its two ways of closing, by Escape and by its
 * button.
 */
#include "fAboutDialog.h"

#include "AppTestEnv.h"
#include "VersionText.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

const QString ThreePartVersion = ThreePartVersionText();

TEST(AboutDialog, ShowsNameVersionAndLegalLineAndClosesOnEscape) {
    TAboutDialog Dialog;
    EXPECT_EQ(Dialog.size(), QSize(600, 220));
    // Equal minimum and maximum sizes keep the user from resizing it.
    EXPECT_EQ(Dialog.minimumSize(), Dialog.maximumSize());
    EXPECT_EQ(Dialog.ProductLabel()->text(), u"MYALBATROS");
    EXPECT_TRUE(Dialog.ProductLabel()->font().bold());
    EXPECT_EQ(Dialog.VersionLabel()->text(), ThreePartVersion + QStringLiteral(".0"));
    EXPECT_FALSE(Dialog.LegalLabel()->text().isEmpty());
    EXPECT_EQ(Dialog.CloseButton()->text(), u"Schließen");
    Dialog.show();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    EXPECT_FALSE(Dialog.isVisible());
    // Escape has hidden the dialog; without showing it again the last check would pass even if the
    // button did nothing.
    Dialog.show();
    Dialog.CloseButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
}

}  // namespace
