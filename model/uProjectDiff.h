#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TMyAlbatrosProject;

// One field that differs between two states of a teacher data file, in the texts the teacher sees:
// the student, the course (empty for the student's own fields), the field's caption as the file's
// layout names it, and the values as the views show them.
struct TFieldChange {
    QString Student;
    QString Course;
    QString Field;
    QString Old;
    QString New;

    bool operator==(const TFieldChange&) const = default;
};

// Every field of the students' certificate data, their comments and their courses that differs
// from Old to New, students matched by their number, courses by theirs and comments by their
// identifier; a student or course only one side has is one change of its own. Ordered by New's
// students, each with its courses, then what only Old has.
QList<TFieldChange> CompareProjects(const TMyAlbatrosProject& Old, const TMyAlbatrosProject& New);

// The change on one line: "student · course · field: old → new", the course left out when empty.
QString FieldChangeLine(const TFieldChange& Change);
