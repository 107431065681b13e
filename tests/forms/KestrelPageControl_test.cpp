/*
 * Checks that a page control calls its changing hook while the new page is still hidden, so that
 * it can be filled unseen, and its changed hook once the page is shown.
 */
#include "KestrelPageControl.h"

#include "KestrelGuiTestEnv.h"
#include "KestrelInput.h"

#include <QLabel>
#include <QStringList>

TEST(TKestrelPageControl, TellsBeforeTheNewPageIsShownAndAfter) {
    TKestrelPageControl Pages;
    auto* Achievements = new QLabel;
    auto* Comments = new QLabel;
    Pages.addTab(Achievements, QStringLiteral("Leistungen"));
    Pages.addTab(Comments, QStringLiteral("Zeugnisbemerkungen"));
    // Pages are added and shown before the hooks are set, so the log holds the click alone.
    Pages.show();

    QStringList Log;
    Pages.SetOnPageChanging([&](QWidget* Page) {
        // The bools print as 0 or 1: "changing 1 visible 0" is the Comments page, not yet visible.
        Log << QStringLiteral("changing %1 visible %2").arg(Page == Comments).arg(Page->isVisible());
        static_cast<QLabel*>(Page)->setText(QStringLiteral("gefüllt"));
    });
    Pages.SetOnPageChanged([&](QWidget* Page) {
        Log << QStringLiteral("changed %1 visible %2").arg(Page == Comments).arg(Page->isVisible());
    });
    KestrelInput::ClickPage(Pages, Comments);
    EXPECT_EQ(Log, QStringList({"changing 1 visible 0", "changed 1 visible 1"}));
    EXPECT_EQ(Comments->text(), QStringLiteral("gefüllt"));
}
