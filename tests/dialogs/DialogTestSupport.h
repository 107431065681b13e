#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

// A catalog table as a lookup module's list view offers it: one column per field, the field name under
// Qt::UserRole of the header.
inline std::unique_ptr<QStandardItemModel> CatalogModel(const QStringList& Fields,
                                                        std::initializer_list<QStringList> Rows) {
    auto Model = std::make_unique<QStandardItemModel>(0, Fields.size());
    for (int Column = 0; Column < Fields.size(); ++Column) {
        Model->setHeaderData(Column, Qt::Horizontal, Fields[Column], Qt::UserRole);
    }
    for (const QStringList& Row : Rows) {
        QList<QStandardItem*> Items;
        for (const QString& Value : Row) {
            Items.append(new QStandardItem(Value));
        }
        Model->appendRow(Items);
    }
    return Model;
}

// Selects the rows one after another with Ctrl+clicks on their first cells.
inline void SelectRows(QAbstractItemView& Grid, std::initializer_list<int> Rows) {
    Grid.clearSelection();
    for (const int Row : Rows) {
        const QModelIndex Cell = Grid.model()->index(Row, 0);
        Grid.scrollTo(Cell);
        QTest::mouseClick(Grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          Grid.visualRect(Cell).center());
    }
}

// Presses Button in the message box that the next modal loop shows, after storing its text in Text
// (when given).
inline void PressInNextMessageBox(QMessageBox::StandardButton Button, QString* Text = nullptr) {
    QTimer::singleShot(0, [Button, Text] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        if (Text) {
            *Text = Box->text();
        }
        QTest::mouseClick(Box->button(Button), Qt::LeftButton);
    });
}

// Runs Execute, letting Answer act on the modal window of class T once it is shown.
template <class T>
bool RunModal(const std::function<bool()>& Execute, const std::function<void(T&)>& Answer) {
    QTimer::singleShot(0, [Answer] {
        auto* Dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        EXPECT_NE(Dialog, nullptr);
        if (!Dialog) {
            return;
        }
        Answer(*Dialog);
        if (Dialog->isVisible()) {
            Dialog->reject();  // a test that did not close it must not hang
        }
    });
    return Execute();
}
