#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TMyAlbatrosProject;

enum class TFindingKind : uint8_t {
    fkFile,                  // duplicate IDs and course numbers, bytes after the data
    fkCourseWithoutStudent,  // a course whose student is not in the student list
    fkGradeNotInCatalog,
    fkTokenNotInCatalog,
    fkMissingGrade,      // an empty grade in a column the layout shows, the class not graded by texts
    fkGradeNotForClass,  // a grade of another kind than the class's (fill-in entries fit every kind)
    fkXmlCharacter,      // a character the XML kinds of the file cannot hold
};

// One problem and where it is. It names its objects by number and ID, never by pointer, so that it
// outlives the project it was found in.
struct TProjectFinding {
    TFindingKind Kind = TFindingKind::fkFile;
    // The student's number; null when the finding is not a student's.
    QVariant StudentId;
    // First and last name, for grouping.
    QString StudentName;
    // The course's object ID; empty for the student's own fields.
    QString CourseId;
    QString Subject;
    // The field as the layout names it ("Note1", "Fachstatus", "Verhalten"); empty for the file's.
    QString Field;
    QString Text;
};

// The consistency checks of a teacher data file: references, grades against the grade catalog and the
// class's grade kind, tokens against their catalogs, grades still missing, characters XML cannot hold,
// duplicate IDs and course numbers, bytes after the data. In the order the file holds its objects;
// none when all is well. Grades still missing make a file incomplete, not wrong: they count only
// when asked for.
QList<TProjectFinding> FindProblems(const TMyAlbatrosProject& Project, bool WithMissingGrades = true);
// The texts of the findings other than missing grades, one line each.
QStringList CheckProject(const TMyAlbatrosProject& Project);
