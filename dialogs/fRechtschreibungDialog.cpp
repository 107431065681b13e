/*
 * Shows the spell-check options as one main box with seven dependent ones and writes them back on
 * OK. LoadOptions copies the options into the boxes when the dialog is built, and SaveOptions
 * copies them back in accept, so the options stay untouched in between. DependentBoxes is the
 * shared list behind both the indented layout and the enabling of the boxes.
 */
#include "fRechtschreibungDialog.h"

#include "uDialogConsts.h"
#include "uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace uDialogConsts;

TRechtschreibungDlg::TRechtschreibungDlg(TMyAlbatrosOptions& Options, QWidget* Parent)
    : QDialog(Parent),
      cbnRechtschreibungAktiv(new QCheckBox(LoadResString(SSpellOptionAktiv), this)),
      cbnRechtschreibungEingabe(new QCheckBox(LoadResString(SSpellOptionEingabe), this)),
      cbnRechtschreibungGross(new QCheckBox(LoadResString(SSpellOptionGross), this)),
      cbnRechtschreibungMischfaelle(new QCheckBox(LoadResString(SSpellOptionMischfaelle), this)),
      cbnRechtschreibungZahl(new QCheckBox(LoadResString(SSpellOptionZahl), this)),
      cbnRechtschreibungWiederholt(new QCheckBox(LoadResString(SSpellOptionWiederholt), this)),
      cbnRechtschreibungEmail(new QCheckBox(LoadResString(SSpellOptionEmail), this)),
      cbnRechtschreibungURL(new QCheckBox(LoadResString(SSpellOptionURL), this)),
      OKButton(new QPushButton(LoadResString(SOKButton), this)),
      CancelButton(new QPushButton(LoadResString(SCancelButton), this)),
      FOptions(Options) {
    setWindowTitle(LoadResString(SSpellOptionsCaption));
    BuildLayout();
    // clicked is emitted for the user's clicks but not for setChecked, so LoadOptions has to call
    // the handler itself.
    connect(cbnRechtschreibungAktiv, &QCheckBox::clicked, this, &TRechtschreibungDlg::Handle_AktivClick);
    connect(OKButton, &QPushButton::clicked, this, &TRechtschreibungDlg::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TRechtschreibungDlg::reject);
    LoadOptions();
}

void TRechtschreibungDlg::BuildLayout() {
    auto* Icon = new QLabel(this);
    const int IconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(IconSize, IconSize));
    Icon->setAlignment(Qt::AlignTop);
    auto* Explanation = new QLabel(LoadResString(SSpellOptionsExplanation), this);
    Explanation->setWordWrap(true);
    auto* Header = new QHBoxLayout;
    Header->addWidget(Icon);
    Header->addWidget(Explanation, 1);

    auto* Boxes = new QVBoxLayout;
    Boxes->addWidget(cbnRechtschreibungAktiv);
    auto* Dependent = new QVBoxLayout;
    // The left margin shows that these boxes depend on the one above. It is twice the width of the
    // style's check mark, so a 13 pixel indicator gives an indent of 26.
    Dependent->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) * 2, 0, 0, 0);
    for (QCheckBox* Box : DependentBoxes()) {
        Dependent->addWidget(Box);
    }
    Boxes->addLayout(Dependent);

    auto* Buttons = new QDialogButtonBox(this);
    Buttons->addButton(OKButton, QDialogButtonBox::AcceptRole);
    Buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);
    OKButton->setDefault(true);

    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Header);
    Layout->addSpacing(8);
    Layout->addLayout(Boxes);
    Layout->addSpacing(8);
    Layout->addWidget(Buttons);
    // A fixed border: wide enough for the explanation on a few lines.
    Explanation->setMinimumWidth(380);
    // The dialog takes the size its layout asks for and cannot be resized by the user, so the
    // minimum width of the explanation also sets a lower limit for the window's width.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TRechtschreibungDlg::LoadOptions() {
    cbnRechtschreibungAktiv->setChecked(FOptions.RechtschreibungAktiv());
    cbnRechtschreibungEingabe->setChecked(FOptions.RechtschreibungEingabe());
    cbnRechtschreibungGross->setChecked(FOptions.RechtschreibungGross());
    cbnRechtschreibungMischfaelle->setChecked(FOptions.RechtschreibungMischfaelle());
    cbnRechtschreibungZahl->setChecked(FOptions.RechtschreibungZahl());
    cbnRechtschreibungWiederholt->setChecked(FOptions.RechtschreibungWiederholt());
    cbnRechtschreibungEmail->setChecked(FOptions.RechtschreibungEmail());
    cbnRechtschreibungURL->setChecked(FOptions.RechtschreibungURL());
    // Brings the dependent boxes into line with the value just loaded; without it they would be
    // enabled even when the main option is off.
    Handle_AktivClick();
}

// Can be const because FOptions is a reference: the dialog's own members stay as they are while
// the options behind it change. Disabled boxes are saved like the others, so their marks are not
// lost when the main option is off.
void TRechtschreibungDlg::SaveOptions() const {
    FOptions.SetRechtschreibungAktiv(cbnRechtschreibungAktiv->isChecked());
    FOptions.SetRechtschreibungEingabe(cbnRechtschreibungEingabe->isChecked());
    FOptions.SetRechtschreibungGross(cbnRechtschreibungGross->isChecked());
    FOptions.SetRechtschreibungMischfaelle(cbnRechtschreibungMischfaelle->isChecked());
    FOptions.SetRechtschreibungZahl(cbnRechtschreibungZahl->isChecked());
    FOptions.SetRechtschreibungWiederholt(cbnRechtschreibungWiederholt->isChecked());
    FOptions.SetRechtschreibungEmail(cbnRechtschreibungEmail->isChecked());
    FOptions.SetRechtschreibungURL(cbnRechtschreibungURL->isChecked());
}

// The order here is the order on screen. A further dependent box needs an entry here and a larger
// array size, as well as a line in both LoadOptions and SaveOptions.
std::array<QCheckBox*, 7> TRechtschreibungDlg::DependentBoxes() const {
    return {cbnRechtschreibungEingabe, cbnRechtschreibungGross,      cbnRechtschreibungMischfaelle,
            cbnRechtschreibungZahl,    cbnRechtschreibungWiederholt, cbnRechtschreibungEmail,
            cbnRechtschreibungURL};
}

// Only enables or disables the boxes and leaves their marks alone. Switching the main box off and
// on again therefore brings back the same choices.
void TRechtschreibungDlg::Handle_AktivClick() {
    const bool Active = cbnRechtschreibungAktiv->isChecked();
    for (QCheckBox* Box : DependentBoxes()) {
        Box->setEnabled(Active);
    }
}

// Saves before closing, so the new options are in force when exec returns. Cancel goes to reject
// and does not pass through here.
void TRechtschreibungDlg::accept() {
    SaveOptions();
    QDialog::accept();
}

bool ShowSpellCheckOptionsDialog() {
    // The dialog works directly on the program's options, so the caller has nothing to copy back;
    // the result only tells whether OK was pressed.
    TRechtschreibungDlg Dialog(MyAlbatrosOptions(), QApplication::activeWindow());
    return Dialog.exec() == QDialog::Accepted;
}
