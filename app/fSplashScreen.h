#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

// The picture shown while the program starts: borderless and on top, centred on the screen, fading
// in when shown and out when its timer has run once.
class TSplashScreenWindow : public QWidget {
public:
    explicit TSplashScreenWindow(QWidget* AOwner = nullptr);

    QLabel* VersionLabel() const { return FVersionLabel; }
    QTimer& Timer() { return FTimer; }
    // Fades out, then closes.
    void FadeOut();

protected:
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void Fade(double To, int Milliseconds);

    QPixmap FPicture;
    QLabel* FVersionLabel;
    QTimer FTimer;
    QPropertyAnimation* FAnimation;
};
