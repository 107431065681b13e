#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

// The picture shown while the program starts: borderless and on top, centred on the screen, fading
// in when shown and out when its timer has run once. The timer runs from the first show, whatever
// the start-up does meanwhile; a modal window shown in front of it closes it at once.
class TSplashScreenWindow : public QWidget {
public:
    explicit TSplashScreenWindow(QWidget* AOwner = nullptr);

    QLabel* VersionLabel() const { return FVersionLabel; }
    QTimer& Timer() { return FTimer; }
    // Fades out, then closes.
    void FadeOut();
    // Goes at once, for a question that must be seen.
    void Dismiss();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    void Fade(double To, int Milliseconds);

    QPixmap FPicture;
    QLabel* FVersionLabel;
    QTimer FTimer;
    QPropertyAnimation* FAnimation;
};
