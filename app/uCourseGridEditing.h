#pragma once

#include <QString>

class QEvent;
class QModelIndex;
class QTableView;
class TBaseForm;
class TCourse;
class TKestrelGridView;
class TCoursesGridModel;
class TMyAlbatrosProject;

// What the students and subjects views share when a teacher edits a course in their grids.

// Whether a cell of a course grid opens an editor: its column has one and the open file's layout
// lets the teacher edit that column.
bool CourseCellEditable(const QModelIndex& Index);
// Whether the teacher may change the layout's column (or certificate field) in the open file: the
// layout allows it and the file is not open read-only.
bool TeacherMayEdit(const TMyAlbatrosProject& Project, const QString& Column);

// Opens the assessment dialog on the course's current text, read-only when Locked or when the layout
// does not let the teacher edit AssessmentColumn. A confirmed text replaces the course's assessment
// and marks the project modified; the result says whether that happened.
// The change is one step of the project's undo stack.
bool EditCourseAssessment(TCourse& Course, const QString& AssessmentColumn, bool Locked = false);

// The course grid's layout kept in the preferences store under the view's storage path; nothing
// without a store.
void RestoreCourseGridLayout(const TBaseForm& View, TKestrelGridView& Grid);
void StoreCourseGridLayout(const TBaseForm& View, const TKestrelGridView& Grid);
// The view's list of students or subjects, its order and widths, under the view's path beside the
// courses grid's layout.
void RestoreListLayout(const TBaseForm& View, QTableView& List);
void StoreListLayout(const TBaseForm& View, const QTableView& List);

// The keys that open the assessment dialog on a focused assessment cell: F2, Enter and Space.
bool IsEditAssessmentKey(const QEvent& Event);

// Makes the lookup module's grade filter look at the focused course again, if there is a module.
void ReapplyGradesFilter();

// Takes a view's grade filter out of the lookup module, if there is one.
void ReleaseGradesFilter();
