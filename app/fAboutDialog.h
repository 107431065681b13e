#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The version dialog: the program's icon, name, version and legal line, and one button to close it.
class TAboutDialog : public QDialog {
public:
    explicit TAboutDialog(QWidget* AOwner = nullptr);

    QLabel* ProductLabel() const { return FProductLabel; }
    QLabel* VersionLabel() const { return FVersionLabel; }
    QLabel* LegalLabel() const { return FLegalLabel; }
    QPushButton* CloseButton() const { return FCloseButton; }

private:
    QLabel* FProductLabel;
    QLabel* FVersionLabel;
    QLabel* FLegalLabel;
    QPushButton* FCloseButton;
};
