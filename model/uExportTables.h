#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class EMyAlbatrosError;
class EPlatformException;
class TMyAlbatrosProject;
class TCourse;
class TStudent;

// A list as the teacher sees it, ready to be written to a spreadsheet or a web page: a title line,
// the column captions and the rows. A cell is empty (an invalid variant), a text (QString), a number
// (an integer or a double) or a date (QDate); writers keep those kinds apart.
struct TExportTable {
    // What the sheet or section is called: the student or the subject.
    QString Name;
    QString Title;
    QStringList Headers;
    QList<QVariantList> Rows;
};

// A number shown with a fixed count of decimals, as a grade's token "3,00" or a mean "2,33" shows it:
// spreadsheets keep it a number and show it as the grid did.
struct TExportDecimal {
    double Value = 0.0;
    int Decimals = 0;

    bool operator==(const TExportDecimal&) const = default;
};

// Whether the cell is a number (writers right-align it and keep it a number).
bool IsExportNumber(const QVariant& Cell);
// The cell's number; 0 for a cell that is none.
double ExportNumber(const QVariant& Cell);
// The decimals the cell is shown with; -1 for a number shown as it comes.
int ExportDecimals(const QVariant& Cell);
// What a shown text such as a grade's token becomes in a list: a number when it is written as one
// the German way ("2", "15", "3,00"), else the text itself ("2+", "ab"); empty stays empty.
QVariant ExportShownCell(const QString& Shown);

enum class TExportFormat { efXlsx, efHtml };

// The file's format by its extension ("xlsx", "html" or "htm", case ignored); raises EMyAlbatrosError
// for any other.
TExportFormat ExportFormatOf(const QString& FileName);

// Writes the tables in the format, each as its own sheet or section; raises EMyAlbatrosError with the
// reason when the file cannot be written. An old file of that name stays whole until the new one is.
void WriteExportFile(const QList<TExportTable>& Tables, const QString& FileName, TExportFormat Format);

// The error a writer raises when FileName cannot be written for the reason of Cause.
EMyAlbatrosError ExportWriteError(const QString& FileName, const EPlatformException& Cause);
EMyAlbatrosError ExportWriteError(const QString& FileName, const QString& Reason);

// The title lines: the file's teacher and term, then the student or subject.
QString StudentExportTitle(const TMyAlbatrosProject& Project, const TStudent& Student);
QString SubjectExportTitle(const TMyAlbatrosProject& Project, const QString& SubjectToken);

// Which rows of a subject list are shown: every course, or those whose student's class has the
// grade type (0 marks, 1 points, 2 assessment texts).
inline constexpr int ExportAllGradeTypes = -1;

// One table per student, in the file's order, with the students view's columns: the layout's
// captions and visible columns, grades as the tokens the teacher picks.
QList<TExportTable> StudentExportTables(const TMyAlbatrosProject& Project);
// One table per subject, in order of first appearance, with the subjects view's columns.
QList<TExportTable> SubjectExportTables(const TMyAlbatrosProject& Project,
                                        int GradeTypeFilter = ExportAllGradeTypes);

// Sheet names Excel accepts, one per table in order: forbidden characters replaced, at most 31
// characters, no leading or trailing apostrophe, never empty, and no two alike regardless of case.
QStringList ExportSheetNames(const QList<TExportTable>& Tables);

// The course fields of the students list, each whether the layout shows it or not, for comparing
// two files field by field: the course's name, derived from other fields, is left out.
class TCourseFieldCells {
public:
    explicit TCourseFieldCells(const TMyAlbatrosProject& Project);
    ~TCourseFieldCells();
    TCourseFieldCells(const TCourseFieldCells&) = delete;
    TCourseFieldCells& operator=(const TCourseFieldCells&) = delete;

    // The captions the file's layout gives the fields (the field's name where it gives none).
    const QStringList& Captions() const { return FCaptions; }
    // The course's cells in the order of the captions, as the list shows them; a grade the catalog
    // does not know is its number.
    QVariantList Cells(const TCourse& Course) const;

private:
    struct TData;
    std::unique_ptr<const TData> FData;
    QStringList FCaptions;
};

Q_DECLARE_METATYPE(TExportDecimal)
