#pragma once

#include <QString>

class QModelIndex;
class TCourse;

// What the students and subjects views share when a teacher edits a course in their grids.

// Whether a cell of a course grid opens an editor: its column has one and the open file's layout
// lets the teacher edit that column.
bool CourseCellEditable(const QModelIndex& Index);

// Opens the assessment dialog on the course's current text, read-only when Locked or when the layout
// does not let the teacher edit AssessmentColumn. A confirmed text replaces the course's assessment
// and marks the project modified; the result says whether that happened.
bool EditCourseAssessment(TCourse& Course, const QString& AssessmentColumn, bool Locked = false);
