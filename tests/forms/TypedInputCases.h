#pragma once

#include "KestrelEditors.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// What a teacher types into a date editor and the day that must be stored; an invalid day means the
// text is refused and the value stays as it was.
struct TTypedDateCase {
    const char* Typed;
    QDate Expected;
};

inline const std::vector<TTypedDateCase>& TypedDateCases() {
    static const std::vector<TTypedDateCase> Cases = {
        {"15.07.2026", QDate(2026, 7, 15)},
        {"15.7.26", QDate(2026, 7, 15)},
        {"150726", QDate(2026, 7, 15)},
        {"15072026", QDate(2026, 7, 15)},
        {"20.03.2026", QDate(2026, 3, 20)},
        {"29.01.2026", QDate(2026, 1, 29)},
        {"1.2.2026", QDate(2026, 2, 1)},
        {"31.02.2026", QDate()},
        {"15.13.2026", QDate()},
        {"1507262", QDate()},
        {"abc", QDate()},
    };
    return Cases;
}

// How the teacher gets into the editor before typing.
enum class TDateEntry {
    // Tab from the widget before it (the editor's text is selected), then Tab out.
    Tab,
    // A click into the text, Ctrl+A, and Enter at the end.
    CtrlA,
};

// The widget that Tab leaves for AEditor.
inline QWidget* WidgetBefore(QWidget& AEditor) {
    QWidget* Before = AEditor.previousInFocusChain();
    while (Before != &AEditor &&
           !((Before->focusPolicy() & Qt::TabFocus) && Before->isVisible() && Before->isEnabled())) {
        Before = Before->previousInFocusChain();
    }
    return Before;
}

// Types AText into AEditor, entering it as AEntry says. The event loop runs between the steps.
inline void TypeDate(TKestrelDateEdit& AEditor, const QString& AText, TDateEntry AEntry) {
    if (AEntry == TDateEntry::Tab) {
        WidgetBefore(AEditor)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &AEditor);
        QTest::keyClicks(&AEditor, AText);
        QTest::keyClick(&AEditor, Qt::Key_Tab);
    } else {
        QTest::mouseClick(&AEditor, Qt::LeftButton, Qt::NoModifier, QPoint(4, AEditor.height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), &AEditor);
        QTest::keyClick(&AEditor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&AEditor, AText);
        QTest::keyClick(&AEditor, Qt::Key_Return);
    }
    QApplication::processEvents();
}

// The day an editor's value stands for; invalid for null.
inline QDate DayOf(const QVariant& ASerial) {
    return KestrelVarIsNull(ASerial) ? QDate() : KestrelSerialToDateTime(ASerial.toDouble()).date();
}
