/*
 * Asks a modal three-button question with QMessageBox, captions the buttons from resource strings
 * and turns the button that ended it into a TKestrelAnswer.
 */
#include "KestrelQuestions.h"

#include "KestrelConsts.h"

#include <QMessageBox>
#include <QPushButton>

TKestrelAnswer KestrelAskYesNoCancel(QWidget* AOwner, const QString& ACaption, const QString& AText) {
    QMessageBox Box(QMessageBox::Question, ACaption,
                    QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, AOwner);
    Box.button(QMessageBox::Yes)->setText(LoadResString(KestrelConsts::SAnswerYes));
    Box.button(QMessageBox::No)->setText(LoadResString(KestrelConsts::SAnswerNo));
    Box.button(QMessageBox::Cancel)->setText(LoadResString(KestrelConsts::SAnswerCancel));
    Box.setDefaultButton(QMessageBox::Yes);
    Box.setEscapeButton(QMessageBox::Cancel);
    switch (Box.exec()) {
        case QMessageBox::Yes:
            return TKestrelAnswer::kaYes;
        case QMessageBox::No:
            return TKestrelAnswer::kaNo;
        // Cancel lands here, and with it Esc and the close box through setEscapeButton, so only an
        // explicit Yes or No gives another answer.
        default:
            return TKestrelAnswer::kaCancel;
    }
}
