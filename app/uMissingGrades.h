#pragma once

#include <QList>
#include <QModelIndex>

class QTableView;
class TKestrelGridView;
class TMyAlbatrosProject;
class TStudent;

// Finding the courses of a grid whose grade is still missing: a row counts when one of the grade
// columns (Note1 to Note5, Endnote1, Endnote2) that the grid shows is empty.

// The grade columns the grid shows, in the order the user sees them.
QList<int> ShownGradeColumns(const QTableView& AGrid);
// The first empty shown grade cell in the rows after AFromRow (-1: from the first row), scanning
// the rows in the grid's order and each row's columns from left to right; invalid when there is
// none.
QModelIndex NextMissingGradeCell(const QTableView& AGrid, int AFromRow);
// Whether one of the student's courses lacks a grade the file's layout shows, the student's class
// not being graded by texts; the grids may hide more columns than the layout.
bool MayMissShownGrade(const TMyAlbatrosProject& AProject, const TStudent& AStudent);
// Makes the grid's next empty shown grade cell current, after the current row and wrapping to the
// top, or from the top when AFromTop; false when the grid has none.
bool GotoNextMissingGradeIn(TKestrelGridView& AGrid, bool AFromTop);
// Makes the cell current, scrolls it into view and gives the grid the focus.
void FocusGridCell(QTableView& AGrid, const QModelIndex& ACell);
