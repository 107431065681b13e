#pragma once

#include "uSpreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class TCourse;
class TMyAlbatrosProject;
class TStudent;

// What a column of a sheet stands for: one of the facts that find the row's student and course, a
// course field that takes the column's values, or nothing.
struct TImportTarget {
    enum class TKind {
        Ignore,
        StudentId,
        Personalnr,
        Nachname,
        Vorname,
        Geburtsdatum,
        Klasse,
        Fach,
        Kurs,
        Field
    };
    TKind Kind = TKind::Ignore;
    // For Field: the layout's field name ("Note1", "Beurteilung").
    QString Field;

    bool operator==(const TImportTarget&) const = default;
};

// Which target each column of the header row has, in the order of the columns.
using TImportMapping = QList<TImportTarget>;

// Every target a column can be given, in the order a list offers them.
QList<TImportTarget> ImportTargets();
// The target's name in the mapping syntax: "nachname", "fach", "note1", "beurteilung".
QString ImportTargetKey(const TImportTarget& Target);
// The target of such a name (case ignored), or none.
std::optional<TImportTarget> ImportTargetOfKey(const QString& Key);
// The target as the teacher knows it: the caption the file's layout gives the field.
QString ImportTargetCaption(const TMyAlbatrosProject& Project, const TImportTarget& Target);

// The header row of a sheet: the first row with at least two cells (a list's title line has one).
struct TImportHeader {
    int RowIndex = -1;  // into the sheet's rows; -1 when there is none
    QStringList Captions;
};
TImportHeader FindImportHeader(const TSpreadsheetSheet& Sheet);

// The sheets an import reads: the one named (case ignored), or every sheet when Name is empty; and the
// captions of the first one's header row, which the others must share to be read. Raise
// EMyAlbatrosError naming FileName for a missing sheet or a sheet without a header row.
QList<const TSpreadsheetSheet*> ImportSheets(const TSpreadsheet& Spreadsheet, const QString& Name,
                                             const QString& FileName);
QStringList ImportCaptions(const QList<const TSpreadsheetSheet*>& Sheets, const QString& FileName);

// The targets the captions name: the captions the program's own lists write (the layout's captions,
// "Nachname", "Klasse", "Fach", ...) or the field names; Ignore for the rest.
TImportMapping AutomaticImportMapping(const TMyAlbatrosProject& Project, const QStringList& Captions);

// A mapping as text, one "caption=key" a line; and back, on top of Base: entries separated by line
// breaks or semicolons, split at the last "=", captions compared with case ignored. Raises
// EMyAlbatrosError for an unknown caption or key.
QString ImportMappingText(const QStringList& Captions, const TImportMapping& Mapping);
TImportMapping ParseImportMapping(const QString& Text, const QStringList& Captions, TImportMapping Base);

// One cell of the sheet that would change a course field, or that cannot.
struct TImportChange {
    enum class TStatus { Change, Conflict, Refused };

    QString Sheet;
    int Row = 0;  // the sheet's line number
    TStudent* Student = nullptr;
    TCourse* Course = nullptr;
    QString StudentName;  // as the file names the student, else as the sheet does
    QString Subject;
    QString Field;  // the layout's field name; empty when the row has no course
    QString FieldCaption;
    QVariant OldValue;  // as stored: a grade's number or a text; invalid for none
    QVariant NewValue;
    QString OldShown;
    QString NewShown;
    TStatus Status = TStatus::Change;
    QString Reason;  // why it is refused
};

struct TImportPlan {
    QList<TImportChange> Items;
    // Sheets left out: without a header row, or a sheet other than the first whose columns do not
    // find its student, subject and fields.
    QStringList SkippedSheets;

    int Count(TImportChange::TStatus Status) const;
    // "3 Änderungen, 1 Konflikte, 0 abgelehnt."
    QString Summary() const;
};

// What the sheets would change in the project through the mapping of the header's captions: each cell
// of a field column whose row finds exactly one student and one course and whose value differs from
// the field's. Empty cells change nothing. A filled field that would get another value is a conflict;
// a value the catalog does not allow for the class's grade type, a column the layout does not let the
// teacher edit, an unknown or ambiguous student or subject is refused. A sheet whose header differs
// from Captions maps its columns by caption through Mapping, else automatically. Without a column of
// the student, a sheet named as the students' list names its student (the export by students) is that
// student's. Raises EMyAlbatrosError when the first sheet finds no student, subject or field column;
// later sheets that cannot are skipped.
TImportPlan PlanImport(const TMyAlbatrosProject& Project, const QList<const TSpreadsheetSheet*>& Sheets,
                       const QStringList& Captions, const TImportMapping& Mapping);

// One field write of an import, with the value it replaces.
struct TImportWrite {
    TCourse* Course;
    QString Field;
    QVariant OldValue;
    QVariant NewValue;
};

// The writes of the plan's changes, and of its conflicts when Overwrite is set; never its refusals.
std::vector<TImportWrite> ImportWrites(const TImportPlan& Plan, bool Overwrite);
// Stores Value (a grade's number, a text, invalid for none) in the course's field.
void WriteImportValue(TCourse& Course, const QString& Field, const QVariant& Value);
// The writes' new values, or with Undo their old ones, in reverse order.
void ApplyImportWrites(const std::vector<TImportWrite>& Writes, bool Undo = false);

// One line of the change list: "Anna Beispiel (5a), D, Note 1: 2 → 1 (Konflikt)".
QString ImportChangeLine(const TImportChange& Change);
