/*
 * Sets the look of the whole application for as long as a TStylesModule lives, and hands out icons
 * and title fonts. The constructor needs an existing QApplication for style and palette; it
 * remembers the palette found, and the destructor puts it back and withdraws the translator and
 * the wait cursor hook. The choice of palette rests on the luminance and contrast calculations
 * here. The static methods work without a module.
 */
#include "mStyles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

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
    // These come after the general colours, because setColor without a group sets the colour for
    // all groups and would overwrite them.
    const QColor Disabled(0x9A, 0xA0, 0xA6);
    Palette.setColor(QPalette::Disabled, QPalette::WindowText, Disabled);
    Palette.setColor(QPalette::Disabled, QPalette::Text, Disabled);
    Palette.setColor(QPalette::Disabled, QPalette::ButtonText, Disabled);
    return Palette;
}

// WCAG's relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(const QColor& Color) {
    // Undoes the sRGB curve for one channel from 0 to 1: 0.02 lies on the straight part and gives
    // about 0.0015, while 1 stays 1.
    const auto Linear = [](double Channel) {
        return Channel <= 0.03928 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) + 0.0722 * Linear(Color.blueF());
}

// Pure black on white has 21:1; the usual light palettes stay below this.
constexpr double HighContrastRatio = 19.5;

// The icon from its renderings ":/icon-pixmaps/NAME-SIZE.png", for a Qt without its SVG plugin.
QIcon PixmapIcon(const QString& Name) {
    const QDir Folder(QStringLiteral(":/icon-pixmaps"));
    const QString Prefix = Name + u'-';
    QIcon Icon;
    // The pattern for "delete" also matches the files of "delete-all", hence the check of the rest
    // of the name.
    for (const QString& File : Folder.entryList({Prefix + QStringLiteral("*.png")}, QDir::Files)) {
        // "delete-16.png" is not "delete-all-16.png".
        bool IsSize = false;
        // Cuts the prefix and the four characters of ".png": "delete-16.png" leaves "16", a size,
        // while "delete-all-16.png" leaves "all-16", which is no number and is skipped.
        const int Size = QStringView(File).sliced(Prefix.size()).chopped(4).toInt(&IsSize);
        if (IsSize) {
            Icon.addFile(Folder.filePath(File), QSize(Size, Size));
        }
    }
    return Icon;
}

}  // namespace

// The order of the colours does not matter. The 0.05 keeps black from dividing by zero: white and
// black give 1.05 / 0.05 = 21.
double TStylesModule::ContrastRatio(const QColor& A, const QColor& B) {
    const double First = Luminance(A);
    const double Second = Luminance(B);
    return (std::max(First, Second) + 0.05) / (std::min(First, Second) + 0.05);
}

bool TStylesModule::KeepsPalette(const QPalette& Palette) {
    const QColor Window = Palette.color(QPalette::Window);
    const QColor Text = Palette.color(QPalette::WindowText);
    // Dark means a window darker than its text. Black text on a 0xF0 grey window is not dark and
    // reaches about 18.4, below the limit, so such a palette is replaced.
    const bool Dark = Luminance(Window) < Luminance(Text);
    return Dark || ContrastRatio(Window, Text) >= HighContrastRatio;
}

void TApplicationUi::SetWaitCursor(bool Waiting) {
    // Qt stacks override cursors, so calls must come in pairs: after two calls with true, one with
    // false still shows the hourglass.
    if (Waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

TStylesModule::TStylesModule(QObject* AOwner) : QObject(AOwner) {
    // Only the address is registered; FUi lives in this module, so the destructor has to withdraw
    // it.
    SetKestrelUi(&FUi);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt keeps a pointer to the translator without owning it, which is why it is a member. If
    // loading fails, Qt's own texts stay untranslated and nothing has to be removed later.
    if (FQtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        FTranslatorInstalled = QCoreApplication::installTranslator(&FQtTranslator);
    }
    // Without a QApplication, style and palette are left alone.
    if (auto* Application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Application->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Read after Fusion is set and before the program's palette replaces it, so the test and
        // the later restoring use the palette in force under this style.
        FPlatformPalette = QApplication::palette();
        if (!KeepsPalette(FPlatformPalette)) {
            Application->setPalette(CalmLightPalette());
        }
    }
}

TStylesModule::~TStylesModule() {
    SetKestrelUi(nullptr);
    // In main the application is created before the module and so still exists here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setPalette(FPlatformPalette);
    }
    if (FTranslatorInstalled) {
        QCoreApplication::removeTranslator(&FQtTranslator);
    }
}

QIcon TStylesModule::Icon(const QString& Name) {
    const QString Path = QStringLiteral(":/icons/%1.svg").arg(Name);
    // The SVG decides even where pixmaps are drawn: a name that has only PNG renderings gets an
    // empty icon.
    if (!QFile::exists(Path)) {
        return QIcon();
    }
    // Asked once per run, at the first icon found.
    static const bool DrawsSvg = QImageReader::supportedImageFormats().contains("svg");
    return DrawsSvg ? QIcon(Path) : PixmapIcon(Name);
}

void TStylesModule::ApplyViewTitleStyle(QWidget& Title) {
    // An application font of 9 points gives a title of 9.75 points.
    QFont Font(QStringLiteral("Tahoma"));
    // 13 pixels beside the usual 12-pixel text, and larger with the platform's larger fonts.
    Font.setPointSizeF(QApplication::font().pointSizeF() * 13 / 12);
    Font.setBold(true);
    Title.setFont(Font);
}
