/*
 * Builds the whole version dialog in the constructor: the labels take their texts and the version
 * numbers as they are created, a grid places them beside the icon, and the widgets are freed with
 * the dialog, their parent.
 */
#include "fAboutDialog.h"

#include "mStyles.h"
#include "uAppConsts.h"
#include "uVersion.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TAboutDialog::TAboutDialog(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FProductLabel(new QLabel(LoadResString(uAppConsts::SAboutProduct), this)),
      FVersionLabel(new QLabel(
          FormatResString(uAppConsts::SAboutVersion, {ProgramVersion.Major, ProgramVersion.Minor,
                                                      ProgramVersion.Release, ProgramVersion.Build}),
          this)),
      FLegalLabel(new QLabel(LoadResString(uAppConsts::SAboutLegal), this)),
      FCloseButton(new QPushButton(LoadResString(uAppConsts::SAboutClose), this)) {
    setWindowTitle(LoadResString(uAppConsts::SAboutCaption));
    setFixedSize(600, 220);
    QFont Bold = FProductLabel->font();
    Bold.setBold(true);
    // Scaled from the label's own font, so the heading follows the system's size: 9 points become
    // 14.4.
    Bold.setPointSizeF(Bold.pointSizeF() * 1.6);
    FProductLabel->setFont(Bold);

    auto* Icon = new QLabel(this);
    Icon->setFixedSize(48, 48);
    Icon->setPixmap(TStylesModule::Icon(QStringLiteral("app")).pixmap(48, 48));

    // QDialog closes on Escape through reject(); the one button does the same.
    FCloseButton->setDefault(true);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* Layout = new QGridLayout(this);
    Layout->setContentsMargins(24, 24, 24, 16);
    Layout->setHorizontalSpacing(20);
    Layout->addWidget(Icon, 0, 0, 3, 1, Qt::AlignTop);
    Layout->addWidget(FProductLabel, 0, 1);
    Layout->addWidget(FVersionLabel, 1, 1);
    Layout->addWidget(FLegalLabel, 2, 1, Qt::AlignTop);
    // Row 2 takes the spare height, which keeps the button at the bottom.
    Layout->setRowStretch(2, 1);
    Layout->addWidget(FCloseButton, 3, 1, Qt::AlignRight);

    // Centred by the fixed size set above: in an available area of 1920 by 1040 the corner goes to
    // 959 - 299 = 660 and 519 - 109 = 410.
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        move(Screen->availableGeometry().center() - rect().center());
    }
}
