/*
 * Gives the application its look and language and lends the lower layers a wait cursor. The
 * constructor registers FUi, sets the German locale and translator and then styles the
 * application; the destructor takes the registration and the translator back. It therefore needs
 * an application object that exists before the module and outlives it.
 */
#include "mStyles.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Colours set without a group hold for the active, inactive and disabled states alike, so the
// disabled text colours must come after the general ones or they would be overwritten.
QPalette CalmLightPalette() {
    QPalette Palette;
    const QColor Window(0xF5, 0xF6, 0xF7);
    const QColor Text(0x20, 0x24, 0x28);
    const QColor Accent(0x2E, 0x7D, 0x32);
    Palette.setColor(QPalette::Window, Window);
    Palette.setColor(QPalette::WindowText, Text);
    Palette.setColor(QPalette::Base, Qt::white);
    Palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF3, 0xEE));
    Palette.setColor(QPalette::Text, Text);
    Palette.setColor(QPalette::Button, QColor(0xEC, 0xEE, 0xF0));
    Palette.setColor(QPalette::ButtonText, Text);
    Palette.setColor(QPalette::Highlight, Accent);
    Palette.setColor(QPalette::HighlightedText, Qt::white);
    Palette.setColor(QPalette::ToolTipBase, Qt::white);
    Palette.setColor(QPalette::ToolTipText, Text);
    Palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x86, 0x8C));
    const QColor Disabled(0x9A, 0xA0, 0xA6);
    Palette.setColor(QPalette::Disabled, QPalette::WindowText, Disabled);
    Palette.setColor(QPalette::Disabled, QPalette::Text, Disabled);
    Palette.setColor(QPalette::Disabled, QPalette::ButtonText, Disabled);
    return Palette;
}

}  // namespace

// Qt stacks override cursors, so each call with true needs its own call with false: after two of
// the first and one of the second the hourglass is still shown.
void TApplicationUi::SetWaitCursor(bool Waiting) {
    if (Waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

TStylesModule::TStylesModule(QObject* AOwner) : QObject(AOwner) {
    SetKestrelUi(&FUi);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (FQtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Remembered so that the destructor removes only a translator that was really installed; a
        // failed load leaves Qt's built-in texts.
        FTranslatorInstalled = QCoreApplication::installTranslator(&FQtTranslator);
    }
    // The cast gives null under a plain QCoreApplication, which has no style or palette to set.
    if (auto* Application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Application->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        Application->setPalette(CalmLightPalette());
    }
}

TStylesModule::~TStylesModule() {
    // The registered pointer leads to the member FUi, so it must be withdrawn before the module is
    // gone.
    SetKestrelUi(nullptr);
    if (FTranslatorInstalled) {
        QCoreApplication::removeTranslator(&FQtTranslator);
    }
}

QIcon TStylesModule::Icon(const QString& Name) {
    // "open" becomes ":/icons/open.svg".
    const QString Path = QStringLiteral(":/icons/%1.svg").arg(Name);
    return QFile::exists(Path) ? QIcon(Path) : QIcon();
}

void TStylesModule::ApplyViewTitleStyle(QWidget& Title) {
    QFont Font(QStringLiteral("Tahoma"));
    // Pixels, not points, so the size does not follow the font resolution of the screen.
    Font.setPixelSize(13);
    Font.setBold(true);
    Title.setFont(Font);
}
