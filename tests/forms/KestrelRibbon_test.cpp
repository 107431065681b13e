/*
 * Checks how the ribbon turns tabs, groups and actions into widgets that stay in step with them.
 * Buttons take caption and enabled state from their QAction, and a click comes back as the
 * action's triggered signal. The application menu opens from its button and closes once a command
 * or a recent document is chosen. The last test puts the ribbon into its form and checks that the
 * form stays wide enough for it. Clicks and visibility checks need the ribbon or form to be shown
 * first.
 */
#include "KestrelRibbon.h"
#include "KestrelDxRibbonForm.h"

#include "KestrelGuiTestEnv.h"
#include "KestrelInput.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// The actions belong to the fixture, not to the ribbon. Declared after it, they are destroyed
// first, and a QAction removes itself from its widgets then.
class TKestrelRibbonTest : public testing::Test {
protected:
    TKestrelRibbon FRibbon{QStringLiteral("Datei"), QStringLiteral("Zuletzt geöffnete Dokumente")};
    QAction FFirst{QStringLiteral("Erster")};
    QAction FNext{QStringLiteral("Nächster")};
    QAction FOpen{QStringLiteral("Öffnen...")};
    QAction FClose{QStringLiteral("Beenden")};
};

// Collects the labels' texts, so a test can look for a caption without knowing which label carries
// it.
QStringList Texts(const QList<QLabel*>& Labels) {
    QStringList Result;
    for (const QLabel* Label : Labels) {
        Result << Label->text();
    }
    return Result;
}

}  // namespace

TEST_F(TKestrelRibbonTest, BuildsTabsGroupsAndButtonsThatFollowTheirActions) {
    TKestrelRibbonTab* Navigation = FRibbon.AddTab(QStringLiteral("Navigation"));
    TKestrelRibbonTab* Extras = FRibbon.AddTab(QStringLiteral("Extras"));
    TKestrelRibbonGroup* Group = Navigation->AddGroup(QStringLiteral("Datensatz"));
    QToolButton* Large = Group->AddLargeButton(&FFirst);
    QToolButton* Small = Group->AddSmallButton(&FNext);
    EXPECT_EQ(FRibbon.TabCount(), 2);
    EXPECT_EQ(FRibbon.TabBar()->tabText(1), QStringLiteral("Extras"));
    EXPECT_EQ(Group->Caption(), QStringLiteral("Datensatz"));
    EXPECT_EQ(Large->text(), QStringLiteral("Erster"));
    EXPECT_EQ(Large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(Small->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(Small->text(), QStringLiteral("Nächster"));
    EXPECT_EQ(Small->toolTip(), QStringLiteral("Nächster"));

    // Captions are shown whole: "..." stays, a large button breaks its caption at a blank.
    FNext.setText(QStringLiteral("Sammelzuweisung..."));
    EXPECT_EQ(Small->text(), QStringLiteral("Sammelzuweisung..."));
    FFirst.setText(QStringLiteral("Erster Datensatz"));
    EXPECT_EQ(Large->text(), QStringLiteral("Erster\nDatensatz"));

    FFirst.setEnabled(false);
    EXPECT_FALSE(Large->isEnabled());
    FFirst.setEnabled(true);
    EXPECT_TRUE(Large->isEnabled());
    int Triggered = 0;
    QObject::connect(&FNext, &QAction::triggered, [&] { ++Triggered; });
    // KestrelInput::Click asserts a visible button, so the ribbon is shown just before.
    FRibbon.show();
    KestrelInput::Click(Small);
    EXPECT_EQ(Triggered, 1);

    FRibbon.SetActiveTab(Extras);
    EXPECT_EQ(FRibbon.ActiveTab(), Extras);
    // Extras was made active above, so the tab hidden here is not the one in use.
    FRibbon.SetTabVisible(Navigation, false);
    EXPECT_FALSE(FRibbon.IsTabVisible(Navigation));
    EXPECT_TRUE(FRibbon.IsTabVisible(Extras));
}

TEST_F(TKestrelRibbonTest, ACaptionedComboSitsInAGroupAndHidesWithItsCaption) {
    TKestrelRibbonGroup* Group = FRibbon.AddTab(QStringLiteral("Extras"))->AddGroup(QString());
    auto* Combo = new TKestrelRibbonCombo(QStringLiteral("Beurteilungsart"), nullptr);
    Group->AddWidget(Combo);
    // The combo was made without a parent; the group itself takes it over and so deletes it.
    EXPECT_EQ(Combo->parentWidget(), Group);
    EXPECT_TRUE(Combo->ComboBox()->font().bold());
    EXPECT_TRUE(Texts(Combo->findChildren<QLabel*>()).contains(QStringLiteral("Beurteilungsart")));
    // Without this the box would count as invisible anyway and the last check would prove nothing.
    FRibbon.show();
    Combo->hide();
    EXPECT_FALSE(Combo->ComboBox()->isVisible());
}

TEST_F(TKestrelRibbonTest, TheApplicationMenuOpensWithCommandsAndTheRecentPane) {
    TKestrelApplicationMenu* Menu = FRibbon.ApplicationMenu();
    Menu->AddCommand(&FOpen);
    Menu->AddSeparator();
    Menu->AddButtonRowCommand(&FClose);
    Menu->AddRecentDocument(QStringLiteral("Klasse 7a.qvb7"), QStringLiteral("/home/lehrer/Klasse 7a.qvb7"));
    EXPECT_EQ(FRibbon.ApplicationButton()->text(), QStringLiteral("Datei"));
    EXPECT_TRUE(Texts(Menu->findChildren<QLabel*>()).contains(QStringLiteral("Zuletzt geöffnete Dokumente")));

    FRibbon.show();
    KestrelInput::Click(FRibbon.ApplicationButton());
    EXPECT_TRUE(Menu->isVisible());
    QString Chosen;
    Menu->SetOnRecentDocumentClick([&](const QString& Path) { Chosen = Path; });
    QListWidget* Recent = Menu->RecentDocuments();
    ASSERT_EQ(Recent->count(), 1);
    EXPECT_EQ(Recent->item(0)->text(), QStringLiteral("Klasse 7a.qvb7"));
    // Item views take the mouse on their viewport, so the click goes there, at the middle of the
    // entry.
    QTest::mouseClick(Recent->viewport(), Qt::LeftButton, {},
                      Recent->visualItemRect(Recent->item(0)).center());
    // The hook gets the full path, not the caption shown in the list.
    EXPECT_EQ(Chosen, QStringLiteral("/home/lehrer/Klasse 7a.qvb7"));
    EXPECT_FALSE(Menu->isVisible());

    KestrelInput::Click(FRibbon.ApplicationButton());
    // Click looks for a visible button of the action, so the menu has to be open again at this
    // point.
    KestrelInput::Click(&FOpen);
    EXPECT_FALSE(Menu->isVisible());
}

TEST(TKestrelDxRibbonForm, CarriesTheRibbonAboveItsClientArea) {
    auto* Form = KestrelCreateForm<TKestrelDxRibbonForm>(QStringLiteral("Datei"), QStringLiteral("Zuletzt"));
    EXPECT_EQ(Form->menuWidget(), Form->Ribbon());
    TKestrelRibbonGroup* Group =
        Form->Ribbon()->AddTab(QStringLiteral("Start"))->AddGroup(QStringLiteral("Extras"));
    QAction Wide(QStringLiteral("Zeugnisbeurteilungen bearbeiten"));
    Group->AddSmallButton(&Wide);
    // Much narrower than the ribbon's minimum, so the form must refuse this width.
    Form->resize(50, 300);
    Form->show();
    // Layout requests are posted events; they are delivered here so that the width read next is
    // the settled one.
    QApplication::sendPostedEvents();
    EXPECT_GE(Form->width(), Form->Ribbon()->minimumSizeHint().width());
    KestrelFreeForm(Form);
}
