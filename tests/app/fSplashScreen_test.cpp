/*
 * Opens one splash window, checks its size, flags, version text and timer interval, then starts
 * the timer and waits up to five seconds for the window to delete itself.
 */
#include "fSplashScreen.h"

#include "AppTestEnv.h"
#include "VersionText.h"

#include <QLabel>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

const QString ThreePartVersion = ThreePartVersionText();

TEST(SplashScreen, IsABorderlessPictureOnTopThatFadesAndClosesWhenItsTimerHasRun) {
    TSplashScreenWindow* Splash = new TSplashScreenWindow;
    // This guarded pointer turns null when the window is destroyed, whereas the raw one would
    // dangle.
    const QPointer<TSplashScreenWindow> Watch(Splash);
    EXPECT_EQ(Splash->size(), QSize(500, 500));
    EXPECT_TRUE(Splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Splash->VersionLabel()->text(), ThreePartVersion);
    EXPECT_EQ(Splash->Timer().interval(), 1000);
    Splash->show();
    Splash->Timer().start();
    // The timer closes the window after fading it out; the window frees itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watch.isNull(); }, 5000));
}

}  // namespace
