/*
 * Checks the message boxes of TPrompts by letting a timer look at the open box and answer it. A
 * prompt blocks until its box is closed, so the answer is scheduled first and the prompt called
 * afterwards; the timer then fires inside the box's own event loop. What it saw is written to a
 * TSeenBox, or a list of button texts, that the test reads once the prompt has returned.
 */
#include "uPrompts.h"
#include "../forms/KestrelGuiTestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the timer copies out of a box, since the box itself can't be relied on after the prompt
// returns.
struct TSeenBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Looks at the box that the next modal loop shows, then presses Answer in it.
void AnswerNextBox(TSeenBox& Seen, QMessageBox::StandardButton Answer) {
    // A zero timer fires only when an event loop runs, here the one of the modal box. Seen is held
    // by reference and must outlive that moment.
    QTimer::singleShot(0, [&Seen, Answer] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        // The default button comes as a widget and is turned back into its enum value, so that
        // tests can compare it.
        Seen = {Box->windowTitle(), Box->text(), Box->icon(), Box->standardButtons(),
                Box->standardButton(Box->defaultButton())};
        // Pressing the button ends the modal loop and lets the waiting prompt return.
        Box->button(Answer)->click();
    });
}

TEST(Prompts, ErrorsAndQuestionsUseTheProgramsBoxes) {
    TPrompts Prompts;
    TSeenBox Seen;
    AnswerNextBox(Seen, QMessageBox::Ok);
    Prompts.ShowError(nullptr, QStringLiteral("Fehler"), QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    EXPECT_EQ(Seen.Caption, u"Fehler");
    // The Windows line break in the message has to arrive in the box as a plain newline.
    EXPECT_EQ(Seen.Text, u"Erste Zeile\nZweite Zeile");
    EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(Seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    for (const QMessageBox::StandardButton Answer : {QMessageBox::Yes, QMessageBox::No}) {
        AnswerNextBox(Seen, Answer);
        EXPECT_EQ(Prompts.AskYesNo(nullptr, QStringLiteral("Hinweis"), QStringLiteral("Speichern?")),
                  Answer == QMessageBox::Yes);
        EXPECT_EQ(Seen.Icon, QMessageBox::Question);
        EXPECT_EQ(Seen.Buttons, QMessageBox::Yes | QMessageBox::No);
        // No is preselected, so Enter alone doesn't agree to a question.
        EXPECT_EQ(Seen.Default, QMessageBox::No);
    }
}

TEST(Prompts, TheSaveQuestionOffersCancelPreselectsYesAndEscCancels) {
    TPrompts Prompts;
    const auto Ask = [&Prompts] {
        return Prompts.AskSaveChanges(nullptr, QStringLiteral("Hinweis"), QStringLiteral("Speichern?"));
    };
    TSeenBox Seen;
    // Ties each button to the answer the caller gets, so closing without saving and cancelling
    // stay apart.
    const struct {
        QMessageBox::StandardButton Button;
        TSaveAnswer Answer;
    } Cases[] = {{QMessageBox::Yes, TSaveAnswer::saSave},
                 {QMessageBox::No, TSaveAnswer::saDiscard},
                 {QMessageBox::Cancel, TSaveAnswer::saCancel}};
    for (const auto& Case : Cases) {
        AnswerNextBox(Seen, Case.Button);
        EXPECT_EQ(Ask(), Case.Answer);
        EXPECT_EQ(Seen.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(Seen.Default, QMessageBox::Yes);
        EXPECT_EQ(Seen.Icon, QMessageBox::Question);
    }
    // Keys, as the teacher presses them: Enter saves, Esc cancels.
    QStringList Texts;
    for (const auto& [Key, Answer] :
         {std::pair{Qt::Key_Return, TSaveAnswer::saSave}, std::pair{Qt::Key_Escape, TSaveAnswer::saCancel}}) {
        // Key = Key makes a copy under the same name, because a structured binding could not be
        // captured directly before C++20.
        QTimer::singleShot(0, [Key = Key, &Texts] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(Box, nullptr);
            for (QAbstractButton* Button : Box->buttons()) {
                Texts << Button->text();
            }
            // The key goes to the box and not to a button: Return presses the default button, Yes,
            // and Esc the Cancel button.
            QTest::keyClick(Box, Key);
        });
        EXPECT_EQ(Ask(), Answer);
    }
    // The ampersand is part of the button's text and marks the letter for the keyboard shortcut.
    EXPECT_TRUE(Texts.contains(QStringLiteral("&Ja")));
    EXPECT_TRUE(Texts.contains(QStringLiteral("&Nein")));
    EXPECT_TRUE(Texts.contains(QStringLiteral("Abbrechen")));
}

}  // namespace
