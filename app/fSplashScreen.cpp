/*
 * Shows a 500 by 500 picture with the program version, fades it in over 250 ms and, one second
 * after the first show, fades it out over 200 ms and closes it. showEvent starts both the fade-in
 * and the timer, whose timeout leads to FadeOut. Both fades share FAnimation, so Fade stops a
 * running one before it sets up the next. A filter on the application lets a modal window end the
 * splash early through Dismiss.
 */
#include "fSplashScreen.h"

#include "uAppConsts.h"
#include "uVersion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

constexpr int SplashSize = 500;
constexpr int FadeInTime = 250;
constexpr int FadeOutTime = 200;
constexpr int ShowTime = 1000;
constexpr int VersionTop = 464;
constexpr int VersionHeight = 24;

}  // namespace

TSplashScreenWindow::TSplashScreenWindow(QWidget* AOwner)
    : QWidget(AOwner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      FPicture(QStringLiteral(":/images/splash.png")),
      FVersionLabel(new QLabel(this)),
      FAnimation(new QPropertyAnimation(this, "windowOpacity", this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(SplashSize, SplashSize);
    FVersionLabel->setText(FormatResString(
        uAppConsts::SSplashVersion, {ProgramVersion.Major, ProgramVersion.Minor, ProgramVersion.Release}));
    FVersionLabel->setAlignment(Qt::AlignCenter);
    FVersionLabel->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
    // Below the picture's lines, clear of the product name.
    FVersionLabel->setGeometry(0, VersionTop, SplashSize, VersionHeight);
    FTimer.setInterval(ShowTime);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TSplashScreenWindow::FadeOut);
    // On the application object the filter sees the events of other objects too, so eventFilter
    // must pick out the Show events and pass the rest on.
    QApplication::instance()->installEventFilter(this);
}

bool TSplashScreenWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show && Watched != this) {
        const auto* Window = qobject_cast<QWidget*>(Watched);
        if (Window && Window->isWindow() && Window->isModal()) {
            Dismiss();
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Hidden, not freed: a dialog that took the splash (then the active window) as its owner must not
// go with it. The splash's own owner frees it.
void TSplashScreenWindow::Dismiss() {
    FTimer.stop();
    FAnimation->stop();
    hide();
}

void TSplashScreenWindow::FadeOut() {
    FTimer.stop();
    connect(FAnimation, &QPropertyAnimation::finished, this, &QWidget::close);
    Fade(0.0, FadeOutTime);
}

void TSplashScreenWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        // Centre less half the window: for an available area of 1920 by 1040 at the origin, (959,
        // 519) less (249, 249) puts the corner at (710, 270).
        move(Screen->availableGeometry().center() - rect().center());
    }
    setWindowOpacity(0.0);
    Fade(1.0, FadeInTime);
    if (!FTimer.isActive()) {
        FTimer.start();
    }
}

void TSplashScreenWindow::paintEvent(QPaintEvent* /*Event*/) {
    QPainter Painter(this);
    if (FPicture.isNull()) {
        // Until the picture is there, a calm green face keeps the white text readable.
        Painter.fillRect(rect(), QColor(0x2E, 0x7D, 0x32));
    } else {
        Painter.drawPixmap(rect(), FPicture);
    }
}

void TSplashScreenWindow::Fade(double To, int Milliseconds) {
    FAnimation->stop();
    FAnimation->setDuration(Milliseconds);
    // Starting from the present opacity avoids a jump when one fade cuts into another: a fade-in
    // stopped at 0.6 goes on from 0.6 down to 0.
    FAnimation->setStartValue(windowOpacity());
    FAnimation->setEndValue(To);
    FAnimation->start();
}
