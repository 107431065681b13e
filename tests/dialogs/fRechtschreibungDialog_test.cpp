/*
 * Checks the spelling options dialog against a table that ties each check box to its getter,
 * setter and caption, so the tests can loop over all eight. Most tests give the dialog an options
 * object of their own, click boxes and compare snapshots taken by Values before and after. OK must
 * carry the boxes into that object, and Cancel must leave it alone. The last test goes through
 * ShowSpellCheckOptionsDialog and therefore changes the shared options, which it restores.
 */
#include "fRechtschreibungDialog.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "uOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

using TGetter = bool (TMyAlbatrosOptions::*)() const;
using TSetter = void (TMyAlbatrosOptions::*)(bool);

// Holds pointers to members, so one entry works with any dialog and any options object. Order
// matters in the table built from it: the first entry is the box that enables the others, and
// loops over the dependent boxes start at index 1.
struct TBox {
    QCheckBox* TRechtschreibungDlg::*Box;
    TGetter Get;
    TSetter Set;
    const char16_t* Caption;
};

// Every box with its option and its caption, blanks included.
const std::array<TBox, 8> Boxes = {{
    {&TRechtschreibungDlg::cbnRechtschreibungAktiv, &TMyAlbatrosOptions::RechtschreibungAktiv,
     &TMyAlbatrosOptions::SetRechtschreibungAktiv, u" Rechtschreibprüfung aktiv  "},
    {&TRechtschreibungDlg::cbnRechtschreibungEingabe, &TMyAlbatrosOptions::RechtschreibungEingabe,
     &TMyAlbatrosOptions::SetRechtschreibungEingabe, u" Rechtschreibkorrektur während der Eingabe "},
    {&TRechtschreibungDlg::cbnRechtschreibungGross, &TMyAlbatrosOptions::RechtschreibungGross,
     &TMyAlbatrosOptions::SetRechtschreibungGross, u" Wörter in GROSSBUCHSTABEN ignorieren "},
    {&TRechtschreibungDlg::cbnRechtschreibungMischfaelle, &TMyAlbatrosOptions::RechtschreibungMischfaelle,
     &TMyAlbatrosOptions::SetRechtschreibungMischfaelle, u" Wörter in MiScHfÄlLeN ignorieren "},
    {&TRechtschreibungDlg::cbnRechtschreibungZahl, &TMyAlbatrosOptions::RechtschreibungZahl,
     &TMyAlbatrosOptions::SetRechtschreibungZahl, u" Wörter mit Zahlen ignorieren "},
    {&TRechtschreibungDlg::cbnRechtschreibungWiederholt, &TMyAlbatrosOptions::RechtschreibungWiederholt,
     &TMyAlbatrosOptions::SetRechtschreibungWiederholt, u" Wiederholte Wörter ignorieren "},
    {&TRechtschreibungDlg::cbnRechtschreibungEmail, &TMyAlbatrosOptions::RechtschreibungEmail,
     &TMyAlbatrosOptions::SetRechtschreibungEmail, u" E-Mails ignorieren (lehrer@schule.de) "},
    {&TRechtschreibungDlg::cbnRechtschreibungURL, &TMyAlbatrosOptions::RechtschreibungURL,
     &TMyAlbatrosOptions::SetRechtschreibungURL, u" Web-Adressen ignorieren (www.schule.de) "},
}};

std::array<bool, 8> Values(const TMyAlbatrosOptions& Options) {
    std::array<bool, 8> Result{};
    for (size_t I = 0; I < Boxes.size(); ++I) {
        Result[I] = (Options.*Boxes[I].Get)();
    }
    return Result;
}

}  // namespace

TEST(TRechtschreibungDlg, ShowsTheOptionsUnderTheirCaptions) {
    TMyAlbatrosOptions Options;
    // One option on and one off, so both box states are covered whatever the defaults are.
    Options.SetRechtschreibungWiederholt(true);
    Options.SetRechtschreibungZahl(false);
    TRechtschreibungDlg Dialog(Options);
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Rechtschreibung"));
    for (const TBox& Box : Boxes) {
        QCheckBox* const Check = Dialog.*Box.Box;
        EXPECT_EQ(Check->text(), QString::fromUtf16(Box.Caption));
        EXPECT_EQ(Check->isChecked(), (Options.*Box.Get)()) << Check->text().toStdString();
        // The dependent boxes are enabled only while the first option is on. This test does not
        // set it and so relies on its default being on.
        EXPECT_TRUE(Check->isEnabled());
    }
    bool ExplanationFound = false;
    for (const QLabel* Label : Dialog.findChildren<QLabel*>()) {
        // Any label may hold the text, but it must match in full, including the blank at the end.
        ExplanationFound |=
            Label->text() == QStringLiteral(
                                 "Legen Sie hier fest, ob und mit welchen Optionen die Rechtschreibprüfung "
                                 "bei Beurteilungstexten und Zeugnisbemerkungen verwendet werden soll. ");
    }
    EXPECT_TRUE(ExplanationFound);
    EXPECT_EQ(Dialog.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Dialog.OKButton->isDefault());
    EXPECT_EQ(Dialog.CancelButton->text(), QStringLiteral("Abbrechen"));
}

TEST(TRechtschreibungDlg, OKTakesEachBoxIntoItsOptionAlone) {
    for (const TBox& Box : Boxes) {
        // New options and a new dialog for each box, so no earlier click can hide a box wired to
        // the wrong option.
        TMyAlbatrosOptions Options;
        std::array<bool, 8> Expected = Values(Options);
        TRechtschreibungDlg Dialog(Options);
        Dialog.show();
        KestrelInput::Click(Dialog.*Box.Box);
        // The index is the distance from the start of the array, which works only because Box is a
        // reference into Boxes. A copy would give a meaningless index. For the first box this also
        // shows that switching the check off leaves the other seven values as they were, although
        // their boxes are disabled.
        Expected[size_t(&Box - Boxes.data())] = !Expected[size_t(&Box - Boxes.data())];
        KestrelInput::Click(Dialog.OKButton);
        EXPECT_EQ(Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Values(Options), Expected) << QString::fromUtf16(Box.Caption).toStdString();
    }
}

TEST(TRechtschreibungDlg, TheFirstBoxEnablesTheOthersAndCancelChangesNothing) {
    TMyAlbatrosOptions Options;
    Options.SetRechtschreibungAktiv(false);
    const std::array<bool, 8> Before = Values(Options);
    TRechtschreibungDlg Dialog(Options);
    Dialog.show();
    for (size_t I = 1; I < Boxes.size(); ++I) {
        EXPECT_FALSE((Dialog.*Boxes[I].Box)->isEnabled());  // switched off, the rest waits
    }
    KestrelInput::Click(Dialog.cbnRechtschreibungAktiv);
    for (size_t I = 1; I < Boxes.size(); ++I) {
        EXPECT_TRUE((Dialog.*Boxes[I].Box)->isEnabled());
    }
    // This click is possible only while the first box is on, and it leaves a real difference for
    // Cancel to discard. The first box itself is back at its old state after the next click.
    KestrelInput::Click(Dialog.cbnRechtschreibungGross);
    KestrelInput::Click(Dialog.cbnRechtschreibungAktiv);
    EXPECT_FALSE(Dialog.cbnRechtschreibungGross->isEnabled());
    KestrelInput::Click(Dialog.CancelButton);
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    // Compared after the dialog has closed: neither clicking nor cancelling may write to the
    // options.
    EXPECT_EQ(Values(Options), Before);
}

TEST(TRechtschreibungDlg, ShowSpellCheckOptionsDialogEditsTheProgramsOptions) {
    QTemporaryDir Folder;
    if (qEnvironmentVariableIsEmpty("MYALBATROS_DATA_DIR")) {
        qputenv("MYALBATROS_DATA_DIR", Folder.path().toLocal8Bit());  // never the user's own folder
    }
    // A reference to the shared object, so the changes made by the dialog can be read through it
    // afterwards.
    TMyAlbatrosOptions& Options = MyAlbatrosOptions();
    const bool Before = Options.RechtschreibungURL();
    // Queued before the blocking call below and run by the dialog's own event loop, by which time
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* Dialog = dynamic_cast<TRechtschreibungDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        KestrelInput::Click(Dialog->cbnRechtschreibungURL);
        KestrelInput::Click(Dialog->OKButton);
    });
    EXPECT_TRUE(ShowSpellCheckOptionsDialog());
    EXPECT_EQ(Options.RechtschreibungURL(), !Before);
    // Later tests see the same object, so the old value goes back.
    Options.SetRechtschreibungURL(Before);
}
