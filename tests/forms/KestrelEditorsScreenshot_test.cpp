// Grabs the editors, and the date editor's calendar, as PNGs for looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder (run under a real display server); skipped otherwise.
#include "KestrelEditors.h"

#include "KestrelGuiTestEnv.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFormLayout>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

// Fills a form with editors in different states, then saves three pictures: the form alone, the
// screen with the calendar open, and the screen with the lookup list open.
TEST(KestrelEditorsScreenshot, CertificateDataEditors) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    // Set before the editors are built, so that numbers and dates are drawn the German way, such
    // as "2,5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStandardItemModel Table(0, 2);
    // SetLookup is given field names, which the header carries under Qt::UserRole. The captions
    // set below are separate and may be in another language.
    Table.setHeaderData(0, Qt::Horizontal, QStringLiteral("Token"), Qt::UserRole);
    Table.setHeaderData(1, Qt::Horizontal, QStringLiteral("Description"), Qt::UserRole);
    Table.setHeaderData(0, Qt::Horizontal, QStringLiteral("Kürzel"));
    Table.setHeaderData(1, Qt::Horizontal, QStringLiteral("Bezeichnung"));
    for (const auto& [Token, Text] : {std::pair{"HSA", "Hauptschulabschluss"},
                                      {"MSA", "Mittlerer Schulabschluss"},
                                      {"AHR", "Allgemeine Hochschulreife"}}) {
        Table.appendRow(
            {new QStandardItem(QString::fromUtf8(Token)), new QStandardItem(QString::fromUtf8(Text))});
    }

    QWidget Form;
    auto* Layout = new QFormLayout(&Form);
    auto* Lookup = new TKestrelLookupEdit(&Form);
    Lookup->SetLookup(&Table, QStringLiteral("Token"), QStringLiteral("Token"));
    Lookup->SetValue(QStringLiteral("MSA"));
    auto* Note = new TKestrelSpinEdit(&Form);
    Note->SetFloat(2);
    Note->setRange(1.0, 6.0);
    Note->SetValue(2.5);
    auto* Date = new TKestrelDateEdit(&Form);
    auto* Conference = new TKestrelDateEdit(&Form);
    // Day serial 45351 is 29 February 2024. The date editor above gets no value, so the picture
    // shows an empty and a filled one.
    Conference->SetValue(45351.0);
    auto* Promoted = new TKestrelImageCombo(&Form);
    Promoted->SetItems({{QStringLiteral("versetzt"), QStringLiteral("J"), {}},
                        {QStringLiteral("nicht versetzt"), QStringLiteral("N"), {}}});
    Promoted->SetValue(QStringLiteral("J"));
    auto* Days = new TKestrelSpinEdit(&Form);
    Days->SetReadOnly(true);
    Days->SetValue(12);
    Layout->addRow(QStringLiteral("Abschluss 1"), Lookup);
    Layout->addRow(QStringLiteral("Abschlussnote 1"), Note);
    Layout->addRow(QStringLiteral("Abschlussdatum 1"), Date);
    Layout->addRow(QStringLiteral("Zeugniskonferenz"), Conference);
    Layout->addRow(QStringLiteral("Versetzt"), Promoted);
    Layout->addRow(QStringLiteral("Fehltage (schreibgeschützt)"), Days);
    Form.resize(360, 240);
    Form.show();
    // The key press and the pop-ups below need a window that is really on screen, so the test ends
    // here if it does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.grab().save(QDir(Folder).filePath(QStringLiteral("editors.png")));

    Date->setFocus();
    QTest::keyClick(Date, Qt::Key_F4);
    QTest::qWait(200);
    // The calendar opens in a window of its own, which Form.grab() would miss. Window id 0 takes
    // the whole screen instead, and the wait before it gives the pop-up time to be painted.
    Form.screen()->grabWindow(0).save(QDir(Folder).filePath(QStringLiteral("editors_calendar.png")));
    // Otherwise the calendar could still be open in the next picture, which is meant for the
    // lookup list.
    Date->calendarWidget()->window()->hide();

    Lookup->showPopup();
    QTest::qWait(200);
    Form.screen()->grabWindow(0).save(QDir(Folder).filePath(QStringLiteral("editors_lookup.png")));
    Lookup->hidePopup();
}
