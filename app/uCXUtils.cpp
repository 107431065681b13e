/*
 * Moves the current row of a table view and reads or changes its selection, through the view's own
 * model and selection model. The Goto calls reduce their goal to a row number and hand it to
 * GotoRow, which alone checks the range, so on an empty view they do nothing. No state is kept
 * here between calls.
 */
#include "uCXUtils.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace {

int CurrentRow(const QTableView& AView) {
    return AView.currentIndex().isValid() ? AView.currentIndex().row() : -1;
}

int RowCount(const QTableView& AView) {
    return AView.model() ? AView.model()->rowCount() : 0;
}

bool AllowsMultipleSelection(const QTableView& AView) {
    return AView.selectionMode() == QAbstractItemView::ExtendedSelection ||
           AView.selectionMode() == QAbstractItemView::MultiSelection;
}

// A valid UserRole header value takes the place of the shown caption in the comparison; the first
// matching column wins.
int FieldColumn(const QAbstractItemModel& AModel, const QString& AFieldName) {
    for (int Column = 0; Column < AModel.columnCount(); ++Column) {
        const QVariant Field = AModel.headerData(Column, Qt::Horizontal, Qt::UserRole);
        const QVariant Shown = AModel.headerData(Column, Qt::Horizontal, Qt::DisplayRole);
        if ((Field.isValid() ? Field : Shown).toString() == AFieldName) {
            return Column;
        }
    }
    return -1;
}

}  // namespace

void TCXUtils::GotoFirst(QTableView& AView, bool /*AUseController*/) {
    GotoRow(AView, 0);
}

void TCXUtils::GotoPrev(QTableView& AView, bool /*AUseController*/) {
    GotoRow(AView, std::max(CurrentRow(AView) - 1, 0));
}

// With no current row CurrentRow gives -1, so the first row is next; with no rows the minimum is
// -1, which GotoRow refuses.
void TCXUtils::GotoNext(QTableView& AView, bool /*AUseController*/) {
    GotoRow(AView, std::min(CurrentRow(AView) + 1, RowCount(AView) - 1));
}

void TCXUtils::GotoLast(QTableView& AView, bool /*AUseController*/) {
    GotoRow(AView, RowCount(AView) - 1);
}

void TCXUtils::GotoRow(QTableView& AView, int ARow) {
    if (ARow < 0 || ARow >= RowCount(AView) || !AView.selectionModel()) {
        return;
    }
    // An invalid current index has column -1, which would make the target index invalid too.
    const int Column = std::max(AView.currentIndex().column(), 0);
    const QModelIndex Target = AView.model()->index(ARow, Column);
    QItemSelectionModel& Selection = *AView.selectionModel();
    if (AllowsMultipleSelection(AView)) {
        Selection.setCurrentIndex(Target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        Selection.setCurrentIndex(Target, QItemSelectionModel::NoUpdate);
    }
    AView.scrollTo(Target);
}

void TCXUtils::SelectAll(QTableView& AView, bool AForce) {
    if (!AView.selectionModel()) {
        return;
    }
    // A row counts here when all its columns are selected. An empty view passes as all selected (0
    // == 0).
    const bool AllSelected = AView.selectionModel()->selectedRows().size() == RowCount(AView);
    if (AllSelected && !AForce) {
        AView.clearSelection();
    } else {
        AView.selectAll();
    }
}

QVariant TCXUtils::GetSelectedRecord(const QTableView& AView, int AIndex, const QString& AFieldName) {
    if (!AView.selectionModel() || !AView.model()) {
        return {};
    }
    QModelIndexList Rows = AView.selectionModel()->selectedRows();
    const int Column = FieldColumn(*AView.model(), AFieldName);
    if (AIndex < 0 || AIndex >= Rows.size() || Column < 0) {
        return {};
    }
    // selectedRows promises no order. With rows 7, 2 and 5 selected, AIndex 1 must give row 5.
    std::sort(Rows.begin(), Rows.end(),
              [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
    return AView.model()->index(Rows[AIndex].row(), Column).data();
}
