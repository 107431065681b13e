#pragma once

#include "KestrelRibbon.h"
#include "fMain.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// The input a teacher gives the main window: its keys, the ribbon's tabs and buttons, the
// application menu. Shortcuts reach only the active window, so each step brings it to the front
// first, as the teacher's click into it would.
namespace AppInput {

// Waits only when the activation is not at once: a test's timer armed to answer the dialog a key
// opens must not fire before the key is pressed.
inline void Activate(QWidget& Window) {
    if (!Window.isActiveWindow()) {
        QApplication::setActiveWindow(&Window);
    }
    if (!Window.isActiveWindow()) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
}

// The keys pressed together on the window, such as Ctrl+S; they go where the focus is.
inline void Press(QWidget& Window, QKeyCombination Keys) {
    Activate(Window);
    QWidget* Focus = QApplication::focusWidget();
    QTest::keyClick(Focus != nullptr && Window.isAncestorOf(Focus) ? Focus : &Window, Keys.key(),
                    Keys.keyboardModifiers());
}

// The ribbon button of Command, on its tab, which a click on the tab bar has brought forward;
// null when no tab holds it.
inline QToolButton* RibbonButton(TMainForm& Form, QAction* Command) {
    Activate(Form);
    TKestrelRibbon* Ribbon = Form.Ribbon();
    for (QToolButton* Button : Ribbon->findChildren<QToolButton*>()) {
        if (Button->defaultAction() != Command) {
            continue;
        }
        for (int Index = 0; Index < Ribbon->TabCount(); ++Index) {
            if (Ribbon->Tab(Index)->isAncestorOf(Button)) {
                QTabBar* Tabs = Ribbon->TabBar();
                QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Index).center());
                return Button->isVisible() ? Button : nullptr;
            }
        }
    }
    return nullptr;
}

// A click on the ribbon button of Command.
inline void ClickRibbon(TMainForm& Form, QAction* Command) {
    QToolButton* Button = RibbonButton(Form, Command);
    ASSERT_NE(Button, nullptr) << Command->text().toStdString();
    QTest::mouseClick(Button, Qt::LeftButton);
}

// The application button, then the recent document in row Row of its menu.
inline void ClickRecentFile(TMainForm& Form, int Row) {
    Activate(Form);
    QListWidget* Pane = Form.Ribbon()->ApplicationMenu()->RecentDocuments();
    QTest::mouseClick(Form.Ribbon()->ApplicationButton(), Qt::LeftButton);
    ASSERT_TRUE(Pane->isVisible());
    ASSERT_LT(Row, Pane->count());
    QTest::mouseClick(Pane->viewport(), Qt::LeftButton, {}, Pane->visualItemRect(Pane->item(Row)).center());
}

}  // namespace AppInput
