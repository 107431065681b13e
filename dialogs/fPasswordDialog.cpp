/*
 * Builds a fixed-size modal prompt with a masked input field and returns what was typed. OK is
 * enabled only while the field holds text, which lets ShowPasswordDialog use an empty string to
 * mean that the prompt was not confirmed.
 */
#include "fPasswordDialog.h"

#include "KestrelAccessibility.h"
#include "uDialogConsts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 24;

QLabel* CreateIcon(QWidget* AParent) {
    auto* Icon = new QLabel(AParent);
    // The icon may deliver a smaller pixmap than requested; the label's fixed size keeps the
    // layout the same in that case.
    Icon->setPixmap(AParent->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(IconSize, IconSize));
    Icon->setFixedSize(IconSize, IconSize);
    return Icon;
}

}  // namespace

TPasswordDialog::TPasswordDialog(QWidget* AOwner)
    : QDialog(AOwner),
      FPasswordEdit(new QLineEdit(this)),
      FOKButton(new QPushButton(LoadResString(uDialogConsts::SOKButton), this)),
      FCancelButton(new QPushButton(LoadResString(uDialogConsts::SCancelButton), this)) {
    setWindowTitle(LoadResString(uDialogConsts::SPasswordDialogCaption));
    setModal(true);

    auto* Prompt = new QLabel(LoadResString(uDialogConsts::SPasswordDialogPrompt), this);
    Prompt->setWordWrap(true);
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    KestrelSetAccessible(FPasswordEdit, LoadResString(uDialogConsts::SAccPassword), Prompt->text());
    FPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    FOKButton->setDefault(true);
    // Disabled by hand because textChanged fires only on a change, and the field starts out empty.
    FOKButton->setEnabled(false);

    auto* Top = new QHBoxLayout;
    Top->addWidget(CreateIcon(this), 0, Qt::AlignTop);
    Top->addWidget(Prompt, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOKButton);
    Buttons->addWidget(FCancelButton);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(FPasswordEdit);
    Layout->addStretch();
    Layout->addLayout(Buttons);

    // textChanged also covers text set by the program, so the state of OK follows the field
    // however it is filled.
    connect(FPasswordEdit, &QLineEdit::textChanged, this, &TPasswordDialog::Handle_PasswordChange);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(FPasswordEdit, FOKButton);
    setTabOrder(FOKButton, FCancelButton);
    FPasswordEdit->setFocus();
    setFixedSize(378, 155);
}

// Only emptiness counts: a single space already enables OK, and the text is passed on untrimmed.
void TPasswordDialog::Handle_PasswordChange(const QString& Text) {
    FOKButton->setEnabled(!Text.isEmpty());
}

QString ShowPasswordDialog() {
    TPasswordDialog Dialog(QApplication::activeWindow());
    // The text is read while Dialog still exists on the stack, and the returned string is a value
    // of its own.
    return Dialog.exec() == QDialog::Accepted ? Dialog.PasswordEdit()->text() : QString();
}
