/*
 * Checks the message boxes behind TPrompts without anyone pressing a button. The helper posts a
 * click before the prompt is called; the prompt then blocks in its modal loop, where the posted
 * code records what the box shows and presses the chosen answer. Back in the test the record is
 * filled, so the expectations follow the call.
 */
#include "uPrompts.h"
#include "../forms/KestrelGuiTestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

struct TSeenBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Looks at the box that the next modal loop shows, then presses Answer in it.
void AnswerNextBox(TSeenBox& Seen, QMessageBox::StandardButton Answer) {
    // A zero timer fires once an event loop runs, here the box's own. Seen is captured by
    // reference and must outlive that loop.
    QTimer::singleShot(0, [&Seen, Answer] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        // Read before the click, which ends the modal loop.
        Seen = {Box->windowTitle(), Box->text(), Box->icon(), Box->standardButtons(),
                Box->standardButton(Box->defaultButton())};
        Box->button(Answer)->click();
    });
}

TEST(Prompts, ErrorsAndQuestionsUseTheProgramsBoxes) {
    TPrompts Prompts;
    TSeenBox Seen;
    AnswerNextBox(Seen, QMessageBox::Ok);
    Prompts.ShowError(nullptr, QStringLiteral("Fehler"), QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    EXPECT_EQ(Seen.Caption, u"Fehler");
    // The carriage return is gone: a CR LF pair reaches the box as a single line feed.
    EXPECT_EQ(Seen.Text, u"Erste Zeile\nZweite Zeile");
    EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(Seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    for (const QMessageBox::StandardButton Answer : {QMessageBox::Yes, QMessageBox::No}) {
        AnswerNextBox(Seen, Answer);
        EXPECT_EQ(Prompts.AskYesNo(nullptr, QStringLiteral("Hinweis"), QStringLiteral("Speichern?")),
                  Answer == QMessageBox::Yes);
        EXPECT_EQ(Seen.Icon, QMessageBox::Question);
        EXPECT_EQ(Seen.Buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(Seen.Default, QMessageBox::No);
    }
}

}  // namespace
