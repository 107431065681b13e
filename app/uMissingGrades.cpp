/*
 * Looks for empty grade cells in the order the user reads the grid, and moves the cursor to them.
 * ShownGradeColumns supplies the columns, NextMissingGradeCell scans them row by row, and
 * GotoNextMissingGradeIn adds the wrap to the top and focuses the hit. MayMissShownGrade works
 * without a grid, from the project's courses and column layout.
 */
#include "uMissingGrades.h"

#include "KestrelGridView.h"
#include "KestrelVariant.h"
#include "uCourseFields.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uProject.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

QList<int> ShownGradeColumns(const QTableView& AGrid) {
    QList<int> Columns;
    const QAbstractItemModel* Model = AGrid.model();
    if (Model == nullptr) {
        return Columns;
    }
    for (int Column = 0; Column < Model->columnCount(); ++Column) {
        const QString Name = Model->headerData(Column, Qt::Horizontal, Qt::UserRole).toString();
        if (IsMissingGradeColumn(Name) && !AGrid.isColumnHidden(Column)) {
            Columns.append(Column);
        }
    }
    const QHeaderView* Header = AGrid.horizontalHeader();
    // The loop collects model order; the user may have dragged columns elsewhere, so the visual
    // position decides.
    std::sort(Columns.begin(), Columns.end(),
              [Header](int A, int B) { return Header->visualIndex(A) < Header->visualIndex(B); });
    return Columns;
}

QModelIndex NextMissingGradeCell(const QTableView& AGrid, const QModelIndex& AFrom) {
    const QAbstractItemModel* Model = AGrid.model();
    const QList<int> Columns = ShownGradeColumns(AGrid);
    if (Model == nullptr || Columns.isEmpty()) {
        return {};
    }
    const QHeaderView* Header = AGrid.horizontalHeader();
    // In the row of AFrom only the cells right of it count.
    const int FromRow = AFrom.isValid() ? AFrom.row() : 0;
    // Visual positions start at 0, so -1 skips nothing. With grade columns at positions 4, 5 and 6
    // and AFrom at 5, its row is searched from 6 and the following rows from 4.
    const int FromPosition = AFrom.isValid() ? Header->visualIndex(AFrom.column()) : -1;
    for (int Row = FromRow; Row < Model->rowCount(); ++Row) {
        for (const int Column : Columns) {
            if (Row == FromRow && Header->visualIndex(Column) <= FromPosition) {
                continue;
            }
            const QModelIndex Cell = Model->index(Row, Column);
            if (KestrelVarIsNull(Cell.data(Qt::EditRole))) {
                return Cell;
            }
        }
    }
    return {};
}

bool MayMissShownGrade(const TMyAlbatrosProject& AProject, const TStudent& AStudent) {
    // A class that is not found does not exempt the student; the courses are still checked.
    const TClass* Class = AProject.Classes()->Find(AStudent.ClassId().Value());
    if (Class != nullptr && Class->GradeType() == TGradeTypes::gtFill) {
        return false;
    }
    const TKestrelOwned<TCourses> Courses = AProject.CoursesByStudent(AStudent.AlbatrosId().Value());
    const TColumns& Layout = *AProject.Options()->Columns();
    for (int Index = 0; Courses && Index < Courses->Count(); ++Index) {
        const TCourse& Course = *Courses->Item(Index);
        for (const TCourseField& Field : TCourseFields::Fields) {
            // Field.Integer is a pointer to a member of TCourse; the flag is tested first, so it
            // is followed only for fields marked as grades.
            if (Field.Has(cffMissingGrade) && (Course.*Field.Integer).IsNull() &&
                Layout.IsVisible(QString(Field.LayoutName))) {
                return true;
            }
        }
    }
    return false;
}

bool GotoNextMissingGradeIn(TKestrelGridView& AGrid, bool AFromTop) {
    const QModelIndex From = AFromTop ? QModelIndex() : AGrid.currentIndex();
    QModelIndex Cell = NextMissingGradeCell(AGrid, From);
    // The second pass includes the starting cell, so a sole empty cell is found again. Without a
    // starting cell the first pass has already covered the whole grid.
    if (!Cell.isValid() && From.isValid()) {
        Cell = NextMissingGradeCell(AGrid, QModelIndex());
    }
    if (!Cell.isValid()) {
        return false;
    }
    FocusGridCell(AGrid, Cell);
    return true;
}

void FocusGridCell(QTableView& AGrid, const QModelIndex& ACell) {
    AGrid.setCurrentIndex(ACell);
    AGrid.scrollTo(ACell);
    AGrid.setFocus();
}
