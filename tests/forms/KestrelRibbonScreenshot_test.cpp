// Grabs the ribbon and its application menu as PNGs for looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "KestrelDxRibbonForm.h"
#include "KestrelPanels.h"

#include "KestrelGuiTestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QStyle>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Makes an action with one of the style's standard icons, so the pictures need no image files.
// AOwner is its parent and deletes it.
QAction* Command(QObject* AOwner, const QString& Caption, QStyle::StandardPixmap Icon) {
    auto* Action = new QAction(QApplication::style()->standardIcon(Icon), Caption, AOwner);
    return Action;
}

}  // namespace

// Builds a ribbon with large and small buttons, a combo, separators and a filled application menu.
// Nothing checks how it looks: the test fails only if a window does not appear or a picture cannot
// be saved.
TEST(KestrelScreenshot, RibbonAndApplicationMenu) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    // Unset and empty read the same here, and GTEST_SKIP leaves the test before any window is
    // made.
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    TKestrelDxRibbonForm* Form = KestrelCreateForm<TKestrelDxRibbonForm>(
        QStringLiteral("Datei"), QStringLiteral("Zuletzt geöffnete Dokumente"));
    TKestrelRibbon* Ribbon = Form->Ribbon();
    TKestrelRibbonTab* Start = Ribbon->AddTab(QStringLiteral("Start"));
    Ribbon->AddTab(QStringLiteral("Hilfe"));
    TKestrelRibbonGroup* Views = Start->AddGroup(QStringLiteral("Ansichten"));
    // The "&" marks the mnemonic letter, as in a menu.
    Views->AddLargeButton(
        Command(Form, QStringLiteral("&Schüler anzeigen"), QStyle::SP_FileDialogDetailedView));
    Views->AddLargeButton(Command(Form, QStringLiteral("&Fächer anzeigen"), QStyle::SP_FileDialogListView));
    TKestrelRibbonGroup* Navigation = Start->AddGroup(QStringLiteral("Navigation"));
    Navigation->AddLargeButton(
        Command(Form, QStringLiteral("Erster Datensatz"), QStyle::SP_MediaSkipBackward));
    Navigation->AddLargeButton(
        Command(Form, QStringLiteral("Vorheriger Datensatz"), QStyle::SP_MediaSeekBackward));
    Navigation->AddLargeButton(
        Command(Form, QStringLiteral("Nächster Datensatz"), QStyle::SP_MediaSeekForward));
    QAction* Last = Command(Form, QStringLiteral("Letzter Datensatz"), QStyle::SP_MediaSkipForward);
    // Disabled, so that the picture shows this state next to the enabled buttons.
    Last->setEnabled(false);
    Navigation->AddLargeButton(Last);
    TKestrelRibbonGroup* Extras = Start->AddGroup(QStringLiteral("Extras"));
    // Made without a parent; AddWidget below places it in the group, which becomes its parent.
    auto* Filter = new TKestrelRibbonCombo(QStringLiteral("Beurteilungsart"), nullptr);
    Filter->ComboBox()->addItems({QStringLiteral("Alle (Nicht editierbar!)"),
                                  QStringLiteral("Noten/Füllwerte"), QStringLiteral("Punkte/Füllwerte"),
                                  QStringLiteral("Beurteilungstexte")});
    Extras->AddWidget(Filter);
    // The separators divide the group into the combo, the two small buttons and the large one.
    Extras->AddSeparator();
    Extras->AddSmallButton(
        Command(Form, QStringLiteral("Zeugnisbeurteilungen bearbeiten"), QStyle::SP_FileDialogContentsView));
    Extras->AddSmallButton(
        Command(Form, QStringLiteral("Sammelzuweisung..."), QStyle::SP_FileDialogNewFolder));
    Extras->AddSeparator();
    Extras->AddLargeButton(Command(Form, QStringLiteral("Export nach Excel"), QStyle::SP_DialogSaveButton));

    TKestrelApplicationMenu* Menu = Ribbon->ApplicationMenu();
    Menu->AddCommand(Command(Form, QStringLiteral("Öff&nen..."), QStyle::SP_DialogOpenButton));
    Menu->AddSeparator();
    Menu->AddCommand(Command(Form, QStringLiteral("Sp&eichern"), QStyle::SP_DialogSaveButton));
    Menu->AddCommand(Command(Form, QStringLiteral("Speichern &unter..."), QStyle::SP_DialogSaveButton));
    // Goes to the menu's button row instead of the list of commands above.
    Menu->AddButtonRowCommand(Command(Form, QStringLiteral("Beenden"), QStyle::SP_DialogCloseButton));
    // The first text is the one listed, the second the path handed to the click hook.
    Menu->AddRecentDocument(QStringLiteral("Beispiel.qvb7"), QStringLiteral("/home/lehrer/Beispiel.qvb7"));
    Menu->AddRecentDocument(QStringLiteral("Klasse 7a Mathematik.qvbx"),
                            QStringLiteral("/home/lehrer/Klasse 7a Mathematik.qvbx"));

    Form->setCentralWidget(new TKestrelFormContainer(Form));
    // A requested size; the form comes out wider if the ribbon's minimum needs more than 900.
    Form->resize(900, 500);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    // save() does not create the folder and gives false if it is missing. EXPECT_TRUE lets the
    // menu's picture be tried even then.
    EXPECT_TRUE(Form->grab().save(QDir(Folder).filePath(QStringLiteral("ribbon.png"))));
    // Opened only after the first picture, so that ribbon.png shows the ribbon with its menu
    // closed. The menu is then waited for and grabbed by itself.
    Ribbon->ApplicationButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
    EXPECT_TRUE(Menu->grab().save(QDir(Folder).filePath(QStringLiteral("application-menu.png"))));
    // The form was made by KestrelCreateForm and is given back here; the actions it owns go with
    // it.
    KestrelFreeForm(Form);
}
