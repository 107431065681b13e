#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class TMyAlbatrosOptions;

// The spell-check options: whether the check is offered in the editing dialogs and what it passes
// over. OK takes the boxes into the options; anything else changes nothing.
class TRechtschreibungDlg : public QDialog {
public:
    explicit TRechtschreibungDlg(TMyAlbatrosOptions& Options, QWidget* Parent = nullptr);

    QCheckBox* cbnRechtschreibungAktiv;
    QCheckBox* cbnRechtschreibungEingabe;
    QCheckBox* cbnRechtschreibungGross;
    QCheckBox* cbnRechtschreibungMischfaelle;
    QCheckBox* cbnRechtschreibungZahl;
    QCheckBox* cbnRechtschreibungWiederholt;
    QCheckBox* cbnRechtschreibungEmail;
    QCheckBox* cbnRechtschreibungURL;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    void BuildLayout();
    void LoadOptions();
    void SaveOptions() const;
    std::array<QCheckBox*, 7> DependentBoxes() const;
    // The seven other boxes follow "Rechtschreibprüfung aktiv".
    void Handle_AktivClick();

    TMyAlbatrosOptions& FOptions;
};

// Shows the options dialog modally over the active window for the program's options; true when it
// was closed with OK.
bool ShowSpellCheckOptionsDialog();
