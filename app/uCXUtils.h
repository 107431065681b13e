#pragma once

#include "KestrelClasses.h"

#include <QString>
#include <QVariant>

class QTableView;

// Navigation and selection on the program's table views. Rows are taken in the view's order (after
// its sorting and filtering); the focused row is the view's current index.
class TCXUtils : public TKestrelStaticClass {
public:
    // Moves the focus to the first, previous, next or last row, keeping the column; at either end
    // the row stays. In a view with multiple selection the selection then follows the focus.
    // AUseController is accepted for the callers' sake: every view moves through its rows.
    static void GotoFirst(QTableView& AView, bool AUseController = true);
    static void GotoPrev(QTableView& AView, bool AUseController = true);
    static void GotoNext(QTableView& AView, bool AUseController = true);
    static void GotoLast(QTableView& AView, bool AUseController = true);

    // Toggles: when every row is selected and AForce is false the selection is cleared, otherwise
    // every row is selected.
    static void SelectAll(QTableView& AView, bool AForce);

    // The value of the field AFieldName in the AIndex-th selected row (in row order); the field is
    // the column whose header holds that name as Qt::UserRole, or else shows it. None when there is
    // no such row or column.
    static QVariant GetSelectedRecord(const QTableView& AView, int AIndex, const QString& AFieldName);

private:
    static void GotoRow(QTableView& AView, int ARow);
};
