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
// The first empty shown grade cell after AFrom (invalid: from the first cell), in the grid's order:
// the rows from top to bottom, each row's columns as the user sees them from left to right; invalid
// when there is none.
QModelIndex NextMissingGradeCell(const QTableView& AGrid, const QModelIndex& AFrom);
// Whether one of the student's courses lacks a grade the file's layout shows, the student's class
// not being graded by texts; the grids may hide more columns than the layout.
bool MayMissShownGrade(const TMyAlbatrosProject& AProject, const TStudent& AStudent);
// Makes the grid's next empty shown grade cell current, after the current cell and wrapping once to
// the top, or from the top when AFromTop; false when the grid has none.
bool GotoNextMissingGradeIn(TKestrelGridView& AGrid, bool AFromTop);
// Makes the cell current, scrolls it into view and gives the grid the focus.
void FocusGridCell(QTableView& AGrid, const QModelIndex& ACell);
