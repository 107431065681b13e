/*
 * Checks the password dialog, partly on an object of its own and partly through
 * ShowPasswordDialog, which blocks until the dialog closes. For the blocking calls RunDialog
 * starts a timer first, and its ticks run inside the dialog's event loop, where the test's
 * callback types and clicks. The returned text is then the only result, so a cancelled dialog and
 * an empty text look alike.
 */
#include "fPasswordDialog.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

// Runs ShowPasswordDialog, letting Answer act on the dialog once a teacher could type into it: shown,
// active and with the focus in its editor. Under Wine the activation comes only after the first round
// of the dialog's modal loop (later still under load), so keys sent at once reach an inactive window.
QString RunDialog(const std::function<void(TPasswordDialog&)>& Answer) {
    QTimer Poll;
    QDeadlineTimer Deadline(10000);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        // The cast gives null both when no modal widget is up yet and when it is some other
        // dialog.
        auto* Dialog = dynamic_cast<TPasswordDialog*>(QApplication::activeModalWidget());
        const bool Ready = Dialog != nullptr && Dialog->isActiveWindow() &&
                           QApplication::focusWidget() == Dialog->PasswordEdit();
        // Tries again every 5 ms for up to 10 seconds, then falls through to report the failure.
        if (!Ready && !Deadline.hasExpired()) {
            return;
        }
        // Stopped before Answer runs, because simulated input can process events and a further
        // tick would call Answer a second time.
        Poll.stop();
        if (!Ready) {
            ADD_FAILURE() << "the dialog never became active with the focus in its editor";
            if (Dialog != nullptr) {
                Dialog->reject();
            }
            return;
        }
        Answer(*Dialog);
        if (Dialog->isVisible()) {
            Dialog->reject();  // a test that did not close it must not hang
        }
    });
    // Has to be started before the blocking call. The lambda may refer to locals because they live
    // until that call returns.
    Poll.start(5);
    return ShowPasswordDialog();
}

}  // namespace

TEST(TPasswordDialog, ShowsItsTextsMaskedEditAndFixedSize) {
    TPasswordDialog Dialog;
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Kennwort - Eingabe"));
    EXPECT_EQ(Dialog.OKButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(Dialog.CancelButton()->text(), QStringLiteral("Abbrechen"));
    bool PromptFound = false;
    for (const QLabel* Label : Dialog.findChildren<QLabel*>()) {
        PromptFound |=
            Label->text() ==
            QStringLiteral("Die Datei ist kennwortgeschützt. Bitte geben Sie das korrekte Kennwort ein.");
    }
    EXPECT_TRUE(PromptFound);
    EXPECT_EQ(Dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Dialog.OKButton()->isDefault());
    EXPECT_EQ(Dialog.size(), QSize(378, 155));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(Dialog.minimumSize(), Dialog.maximumSize());
}

TEST(TPasswordDialog, OKIsEnabledExactlyWhileTheEditorHoldsText) {
    TPasswordDialog Dialog;
    EXPECT_FALSE(Dialog.OKButton()->isEnabled());
    QTest::keyClicks(Dialog.PasswordEdit(), QStringLiteral("ab"));
    EXPECT_TRUE(Dialog.OKButton()->isEnabled());
    // Clearing from code must disable OK too, so the button has to follow the text and not the
    // keys.
    Dialog.PasswordEdit()->clear();
    EXPECT_FALSE(Dialog.OKButton()->isEnabled());
}

TEST(TPasswordDialog, TheEditorHasTheFocusAndTabReachesOKThenCancel) {
    TPasswordDialog Dialog;
    Dialog.show();
    // Qt reports no focus widget while the application has no active window.
    QApplication::setActiveWindow(&Dialog);
    EXPECT_EQ(QApplication::focusWidget(), Dialog.PasswordEdit());
    EXPECT_EQ(Dialog.PasswordEdit()->nextInFocusChain(), Dialog.OKButton());
    EXPECT_EQ(Dialog.OKButton()->nextInFocusChain(), Dialog.CancelButton());
}

TEST(ShowPasswordDialog, ReturnsTheTextAsTypedOnOK) {
    // Blanks on both sides show that the password is not trimmed.
    const QString Typed = QStringLiteral("  geheim ");
    EXPECT_EQ(RunDialog([&](TPasswordDialog& Dialog) {
                  QTest::keyClicks(Dialog.PasswordEdit(), Typed);
                  QTest::keyClick(Dialog.PasswordEdit(), Qt::Key_Return);
              }),
              Typed);
}

// Blanks count as text, so three of them enable OK and come back unchanged.
TEST(ShowPasswordDialog, SpacesOnlyCanBeConfirmed) {
    EXPECT_EQ(RunDialog([](TPasswordDialog& Dialog) {
                  QTest::keyClicks(Dialog.PasswordEdit(), QStringLiteral("   "));
                  KestrelInput::Click(Dialog.OKButton());
              }),
              QStringLiteral("   "));
}

TEST(ShowPasswordDialog, EnterOnAnEmptyEditorDoesNothingAndEscapeGivesEmptyText) {
    bool StayedOpen = false;
    EXPECT_TRUE(RunDialog([&](TPasswordDialog& Dialog) {
                    QTest::keyClick(Dialog.PasswordEdit(), Qt::Key_Return);
                    StayedOpen = Dialog.isVisible();
                    // Gives Escape something to discard. Otherwise the empty result would only
                    // repeat that the editor was empty.
                    QTest::keyClicks(Dialog.PasswordEdit(), QStringLiteral("x"));
                    QTest::keyClick(Dialog.PasswordEdit(), Qt::Key_Escape);
                }).isEmpty());
    // Needed besides the empty result, which would look the same if Return had already closed the
    // dialog.
    EXPECT_TRUE(StayedOpen);
}
