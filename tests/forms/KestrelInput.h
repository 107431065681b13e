#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// The mouse and keys a user gives a window's widgets, where a test would otherwise call a slot or
// set a value: a click reaches only a widget that is shown and enabled, as the user's does.
namespace KestrelInput {

// A click on Button; a check box or radio button is toggled with the space bar, which hits it
// wherever its text ends.
inline void Click(QAbstractButton* Button) {
    ASSERT_NE(Button, nullptr);
    ASSERT_TRUE(Button->isVisible()) << Button->text().toStdString();
    ASSERT_TRUE(Button->isEnabled()) << Button->text().toStdString();
    if (qobject_cast<QCheckBox*>(Button) != nullptr || qobject_cast<QRadioButton*>(Button) != nullptr) {
        Button->setFocus();
        QTest::keyClick(Button, Qt::Key_Space);
    } else {
        QTest::mouseClick(Button, Qt::LeftButton);
    }
}

// The shown button of Command: on a tool bar, or a button that has it as its action.
inline QAbstractButton* ButtonOf(QAction* Command) {
    for (QObject* Holder : Command->associatedObjects()) {
        QWidget* Widget = nullptr;
        if (auto* Bar = qobject_cast<QToolBar*>(Holder)) {
            Widget = Bar->widgetForAction(Command);
        } else {
            Widget = qobject_cast<QWidget*>(Holder);
        }
        auto* Button = qobject_cast<QAbstractButton*>(Widget);
        if (Button != nullptr && Button->isVisible()) {
            return Button;
        }
    }
    return nullptr;
}

inline void Click(QAction* Command) {
    ASSERT_NE(Command, nullptr);
    QAbstractButton* Button = ButtonOf(Command);
    ASSERT_NE(Button, nullptr) << Command->text().toStdString();
    Click(Button);
}

// A click on the cell at Index, scrolled into view first.
inline void ClickCell(QAbstractItemView& Grid, const QModelIndex& Index) {
    ASSERT_TRUE(Index.isValid());
    Grid.scrollTo(Index);
    const QRect Cell = Grid.visualRect(Index);
    ASSERT_FALSE(Cell.isEmpty());
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Cell.center());
}

// A click on the tab of Page.
inline void ClickPage(QTabWidget& Pages, QWidget* Page) {
    const int Index = Pages.indexOf(Page);
    ASSERT_GE(Index, 0);
    QTabBar* Tabs = Pages.tabBar();
    QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Index).center());
    ASSERT_EQ(Pages.currentWidget(), Page);
}

// Text typed into Editor, umlauts and ß as a German keyboard gives them: keys that carry their
// character (QTest's own typing knows only ASCII).
inline void Type(QWidget* Editor, const QString& Text) {
    for (const QChar Char : Text) {
        if (Char.unicode() < 0x80) {
            QTest::keyClick(Editor, Char.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, Editor, Qt::Key_unknown, QString(Char), Qt::NoModifier);
        }
    }
}

// The teacher selects all an editor shows and types Text over it.
inline void TypeOver(QWidget* Editor, const QString& Text) {
    Editor->setFocus();
    QTest::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
    Type(Editor, Text);
}

// The entry Index of Box, chosen in its open list: F4 opens it, the arrow keys go to the entry
// and Enter takes it, so the box takes no entry on the way.
inline void Choose(QComboBox& Box, int Index) {
    ASSERT_GE(Index, 0);
    ASSERT_LT(Index, Box.count());
    Box.setFocus();
    QTest::keyClick(&Box, Qt::Key_F4);
    QAbstractItemView* List = Box.view();
    ASSERT_TRUE(QTest::qWaitFor([List] { return List->isVisible(); }, 2000));
    QTest::keyClick(List, Qt::Key_Home);
    for (int Step = 0; List->currentIndex().row() < Index && Step < Box.count(); ++Step) {
        QTest::keyClick(List, Qt::Key_Down);
    }
    ASSERT_EQ(List->currentIndex().row(), Index);
    QTest::keyClick(List, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([List] { return !List->isVisible(); }, 2000));
    ASSERT_EQ(Box.currentIndex(), Index);
}

}  // namespace KestrelInput
