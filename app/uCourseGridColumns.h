#pragma once

#include "KestrelGridDelegate.h"

#include <QList>

class QAbstractItemModel;
class TLookupModule;
class TMyAlbatrosProject;

// The columns of the two course grids, as the file's column layout shapes them: a column of a
// layout field is shown when the layout has that field visible, captioned with the layout's name
// for it, and editable in place when the layout lets the teacher edit it and the column has an
// editor. The assessment column is never edited in place; read-only course fields get no editor.
// Lookup columns use the lookup module's list models: build the columns again when the module is
// rebuilt (columns of a freed module show no grade tokens and offer empty lists). Without a module
// they have no editor.

// The columns of the students view, named col_student_course_<field>; item i of
// TStudentCoursesSource (TStudentCourseItem) in column i, then the computed mean. A class graded by texts shows only the
// subject, the position and the assessment.
QList<TKestrelGridColumn> StudentCourseColumns(const TMyAlbatrosProject& AProject, TLookupModule* ALookup,
                                               bool ATextGradedClass);

// The columns of the subjects view, named col_subject_course_<field> (the personnel number
// col_course_subject_personalnr); item i of TSubjectCoursesSource (TSubjectCourseItem) in column i,
// then the computed mean. The class's grade type as a number is hidden: the view filters by it, the
// column suiGradeTypeText shows it as text.
QList<TKestrelGridColumn> SubjectCourseColumns(const TMyAlbatrosProject& AProject, TLookupModule* ALookup);

// The read-only column of the mean of the course's grades 1 to 5 ("Schnitt"), which no data source
// item holds: it comes after the source's items, so that their numbers stay the column numbers.
bool IsGradeMeanColumn(const QString& AName);
// The final grade column, where an empty cell shows the suggestion drawn from the mean.
bool IsFinalGradeColumn(const QString& AName);
// A grade column the missing-grade counts and search look at: Note1 to Note5, Endnote1, Endnote2.
bool IsMissingGradeColumn(const QString& AName);
// The grid column of a course field as the layout names it ("Note1", "Fachstatus"); -1 when the grid
// has none.
int CourseGridColumnOf(const QAbstractItemModel& AModel, const QString& ALayoutField);
