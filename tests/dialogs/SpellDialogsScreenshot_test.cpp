// Grabs the spell-check windows as PNGs when MYALBATROS_SCREENSHOT_DIR names a folder; skipped
// otherwise.
#include "../forms/KestrelGuiTestEnv.h"
#include "SpellTestSettings.h"
#include "fRechtschreibungDialog.h"
#include "fSpellCheckDialog.h"
#include "uOptions.h"
#include "uSpellContextMenu.h"
#include "uSpellDictionary.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

QString ScreenshotFolder() {
    return qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
}

class TSpellScreenshot : public TSpellTest {
protected:
    void SetUp() override {
        // Checked before the dictionary, so a run without the folder skips for that reason. The
        // base SetUp can skip in turn when the dictionary is not installed, and the test body does
        // not run in either case.
        if (ScreenshotFolder().isEmpty()) {
            GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
        }
        TSpellTest::SetUp();
    }

    bool Save(const QPixmap& Pixmap, const char* Name) const {
        return Pixmap.save(QDir(ScreenshotFolder()).filePath(QString::fromLatin1(Name)));
    }
};

// Holds more than one thing to find: the spelling "Schueler" at positions 4 to 11 and the doubled
// "arbeitet". The line break splits it into two text blocks.
const QString Text = QStringLiteral(
    "Der Schueler zeigt im Unterricht großes Interesse und arbeitet arbeitet zuverlässig mit.\n"
    "Seine Leistungen in Mathematik sind erfreulich; Fragen beantwortet er unter lehrer@schule.de.");

}  // namespace

TEST_F(TSpellScreenshot, OptionsDialog) {
    TMyAlbatrosOptions Options;
    TRechtschreibungDlg Dialog(Options);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    EXPECT_TRUE(Save(Dialog.grab(), "spell-options-dialog.png"));
}

TEST_F(TSpellScreenshot, UnderlinedWordWithItsMenuAndTheCheckDialog) {
    TSpellChecker Checker(FSettings);
    QPlainTextEdit Editor(Text);
    Editor.resize(560, 160);
    Checker.Attach(&Editor);
    Editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    QTextCursor Cursor(Editor.document());
    // Position 6 lies inside "Schueler", which starts at 4, so the menu is made for that word.
    Cursor.setPosition(6);
    const QPoint At = Editor.cursorRect(Cursor).bottomLeft();
    std::unique_ptr<QMenu> Menu = Editor.findChild<TSpellContextMenu*>()->CreateMenu(At);
    ASSERT_NE(Menu, nullptr);
    // cursorRect answers in viewport coordinates, hence the mapping from the viewport here and
    // again when the menu is drawn into the picture.
    Menu->popup(Editor.viewport()->mapToGlobal(At));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu.get()));
    // The menu is a window of its own: paint it where it stands over the editor.
    QPixmap Shot(Editor.width(), std::max(Editor.height(), At.y() + Menu->height() + 8));
    // A new pixmap has undefined content, and this one may reach below the editor: with At.y() at
    // 20 and a menu 200 high it is 228 high, not 160.
    Shot.fill(Qt::white);
    QPainter Painter(&Shot);
    Painter.drawPixmap(0, 0, Editor.grab());
    Painter.drawPixmap(Editor.viewport()->mapTo(&Editor, At), Menu->grab());
    Painter.end();
    EXPECT_TRUE(Save(Shot, "spell-context-menu.png"));
    Menu->hide();

    TSpellCheckDialog Dialog(Editor.document(), *Checker.Dictionary(), FSettings.Rules, 0,
                             TSpellEditor(&Editor));
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    EXPECT_TRUE(Save(Dialog.grab(), "spell-check-dialog.png"));
}
