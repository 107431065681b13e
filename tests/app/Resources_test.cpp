#include "../forms/KestrelGuiTestEnv.h"
#include "mStyles.h"

#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace {

// The commands' icons the windows ask for by name.
const QStringList CommandIcons = {
    QStringLiteral("open"),       QStringLiteral("save"),       QStringLiteral("save-as"),
    QStringLiteral("exit"),       QStringLiteral("students"),   QStringLiteral("subjects"),
    QStringLiteral("first"),      QStringLiteral("prev"),       QStringLiteral("next"),
    QStringLiteral("last"),       QStringLiteral("assessment"), QStringLiteral("batch"),
    QStringLiteral("export"),     QStringLiteral("welcome"),    QStringLiteral("manual"),
    QStringLiteral("version"),    QStringLiteral("app"),        QStringLiteral("add"),
    QStringLiteral("edit"),       QStringLiteral("delete"),     QStringLiteral("delete-all"),
    QStringLiteral("spellcheck"), QStringLiteral("print"),      QStringLiteral("pdf"),
    QStringLiteral("undo"),       QStringLiteral("redo"),       QStringLiteral("next-missing")};

// True when the picture has at least one pixel that is not fully transparent.
bool HasInk(const QPixmap& Pixmap) {
    const QImage Image = Pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            if (qAlpha(Image.pixel(X, Y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Every icon is compiled in and renders at the sizes the ribbon and the dialogs use, also on a screen
// of twice the density; an icon that is missing or that neither the SVG plugin nor the renderings
// compiled in for a Qt without it can draw gives an empty or blank pixmap.
TEST(Resources, EveryCommandIconRendersAtRibbonSizes) {
    for (const QString& Name : CommandIcons) {
        const QIcon Icon = TStylesModule::Icon(Name);
        for (const int Size : {16, 24, 32, 48}) {
            for (const qreal Ratio : {1.0, 2.0}) {
                const QPixmap Pixmap = Icon.pixmap(QSize(Size, Size), Ratio);
                ASSERT_FALSE(Pixmap.isNull()) << Name.toStdString() << " at " << Size << "x" << Ratio;
                EXPECT_EQ(Pixmap.width(), qRound(Size * Ratio)) << Name.toStdString() << "x" << Ratio;
                EXPECT_TRUE(HasInk(Pixmap)) << Name.toStdString() << " at " << Size << "x" << Ratio;
            }
        }
    }
}

// No icon file lies in the resource without being one of the known names, so a misspelt file
// name cannot hide behind a fallback.
TEST(Resources, IconFolderHoldsExactlyTheKnownIcons) {
    QStringList Files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files, QDir::Name);
    QStringList Expected;
    for (const QString& Name : CommandIcons) {
        Expected << Name + QStringLiteral(".svg");
    }
    Expected.sort();
    EXPECT_EQ(Files, Expected);
}

TEST(Resources, SplashPictureIsFiveHundredPixelsSquare) {
    const QImage Splash(QStringLiteral(":/images/splash.png"));
    ASSERT_FALSE(Splash.isNull());
    EXPECT_EQ(Splash.size(), QSize(500, 500));
}

// Draws every icon at 16, 24, 32 and 48 pixels, and its 16 pixels enlarged to judge them, on one sheet for
// looking at them, when
// MYALBATROS_SCREENSHOT_DIR names a folder; skipped otherwise.
TEST(Resources, ContactSheet) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    constexpr int Columns = 4;
    constexpr int CellWidth = 320;
    constexpr int CellHeight = 64;
    const int Rows = (static_cast<int>(CommandIcons.size()) + Columns - 1) / Columns;
    QImage Sheet(Columns * CellWidth, Rows * CellHeight, QImage::Format_ARGB32);
    Sheet.fill(Qt::white);
    QPainter Painter(&Sheet);
    for (qsizetype Index = 0; Index < CommandIcons.size(); ++Index) {
        const QPoint Origin(static_cast<int>(Index % Columns) * CellWidth,
                            static_cast<int>(Index / Columns) * CellHeight);
        const QIcon Icon = TStylesModule::Icon(CommandIcons[Index]);
        int X = Origin.x() + 6;
        for (const int Size : {16, 24, 32, 48}) {
            Painter.drawPixmap(X, Origin.y() + 4 + (48 - Size), Icon.pixmap(Size));
            X += Size + 8;
        }
        const QPixmap Small = Icon.pixmap(16);
        Painter.drawPixmap(X, Origin.y() + 4,
                           Small.scaled(48, 48, Qt::KeepAspectRatio, Qt::FastTransformation));
        Painter.drawText(QRect(Origin.x() + 6, Origin.y() + 50, CellWidth - 12, 14), Qt::AlignLeft,
                         CommandIcons[Index]);
    }
    Painter.end();
    EXPECT_TRUE(Sheet.save(QDir(Folder).filePath(QStringLiteral("icons.png"))));
}
