#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks for the password of a protected teacher data file. It only collects the text; the caller
// checks it.
class TPasswordDialog : public QDialog {
public:
    explicit TPasswordDialog(QWidget* AOwner = nullptr);

    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

private:
    void Handle_PasswordChange(const QString& Text);

    QLineEdit* FPasswordEdit;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

// Shows the dialog modally over the active window and returns the text as typed when it was closed
// with OK, otherwise the empty text.
QString ShowPasswordDialog();
