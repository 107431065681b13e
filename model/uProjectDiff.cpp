/*
 * Compares two projects through the texts a teacher sees and records each pair of texts that
 * differs. Each project is first indexed into a TSide, with its captions, its students and courses
 * by number, and its courses by student. TProjectComparer then walks New, looks up the counterpart
 * in Old, renders both values as text and hands them to Report. What only Old has is added last.
 * Both projects must stay alive and unchanged while this runs, as the indexes hold pointers into
 * them.
 */
#include "uProjectDiff.h"

#include "KestrelDateTime.h"
#include "uCertificateData.h"
#include "uExportTables.h"
#include "uMyAlbatrosConsts.h"
#include "uProject.h"

#include <QDate>
#include <QHash>
#include <QLocale>

using namespace uMyAlbatrosConsts;

namespace {

QString DateText(double Value) {
    TKestrelDateTimeParts Parts;
    if (!KestrelTryDecodeDateTime(Value, Parts)) {
        // A value that does not decode to a date is shown as its bare number, not as an empty
        // text.
        return QString::number(Value);
    }
    return QDate(Parts.Year, Parts.Month, Parts.Day).toString(QStringLiteral("dd.MM.yyyy"));
}

// A list cell as the views show it: numbers the German way, dates day first.
QString CellText(const QVariant& Cell) {
    if (!Cell.isValid() || Cell.isNull()) {
        return QString();
    }
    if (Cell.typeId() == QMetaType::QDate) {
        return Cell.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (IsExportNumber(Cell)) {
        const QLocale German(QLocale::German);
        // With two decimals 1234.5 becomes "1.234,50"; a negative count means no fixed decimals,
        // and up to 15 significant digits are shown.
        const int Decimals = ExportDecimals(Cell);
        return Decimals >= 0 ? German.toString(ExportNumber(Cell), 'f', Decimals)
                             : German.toString(ExportNumber(Cell), 'g', 15);
    }
    return Cell.toString();
}

// A grade's token; the number itself where the catalog does not know it, so that no change hides.
QString GradeText(const TMyAlbatrosProject& Project, const QVariant& Value) {
    const TGrade* Grade = Project.Noten()->Find(Value.toInt());
    return Grade != nullptr ? Grade->Token() : Value.toString();
}

QString CertificateText(const TMyAlbatrosProject& Project, const TCertificateField& Field,
                        const QVariant& Value) {
    // Null gives an empty text but an integer 0 gives "0", so that entering a zero counts as a
    // change.
    if (Value.isNull()) {
        return QString();
    }
    switch (Field.Kind) {
        case TCertificateValueKind::cvDate:
            return DateText(Value.toDouble());
        case TCertificateValueKind::cvFloat:
            return QLocale(QLocale::German).toString(Value.toDouble(), 'g', 15);
        case TCertificateValueKind::cvGrade:
            return GradeText(Project, Value);
        case TCertificateValueKind::cvText:
        case TCertificateValueKind::cvInteger:
            break;
    }
    return Value.toString();
}

// The layout's caption of a certificate field: the row of exactly that name, as "FehltageU" must
// not take the caption of "Fehltage", else the row the layout's matcher finds.
QString CertificateCaption(const TColumns& Columns, const QString& LayoutName) {
    const TColumn* Layout = nullptr;
    for (int I = 0; I < Columns.Count() && Layout == nullptr; ++I) {
        if (Columns.Item(I)->Fieldname().compare(LayoutName, Qt::CaseInsensitive) == 0) {
            Layout = Columns.Item(I);
        }
    }
    Layout = Layout != nullptr ? Layout : Columns.Find(LayoutName);
    const QString Caption = Layout != nullptr ? Layout->Customname() : QString();
    // A row without a custom name is treated like a missing row: the layout name itself is the
    // caption.
    return Caption.isEmpty() ? LayoutName : Caption;
}

// The project's field captions and lookups, made once per comparison.
struct TSide {
    explicit TSide(const TMyAlbatrosProject& AProject) : Project(AProject), CourseCells(AProject) {
        // The captions keep the order of CertificateFields(), so that CompareStudent can use one
        // index for both.
        for (const TCertificateField& Field : CertificateFields()) {
            CertificateCaptions << CertificateCaption(*Project.Options()->Columns(), Field.LayoutName);
        }
        const TStudents& Students = *Project.Students();
        // Runs backwards because insert replaces an entry of the same key: with one number at
        // positions 2 and 5, position 5 goes in first and position 2 then overwrites it.
        for (int I = Students.Count() - 1; I >= 0; --I) {
            StudentById.insert(Students.Item(I)->AlbatrosId().AsInt(), Students.Item(I));
        }
        const TCourses& Courses = *Project.Courses();
        for (int I = 0; I < Courses.Count(); ++I) {
            const TCourse* Course = Courses.Item(I);
            // Filled forwards, so of two courses with one number the later one stays here, while
            // the lists per student keep the project's order.
            CourseById.insert(Course->AlbatrosId().AsInt(), Course);
            // A course without a student is filed under the null pointer, where Run fetches it.
            CoursesByStudent[Course->Student()].append(Course);
        }
    }

    const TMyAlbatrosProject& Project;
    const TCourseFieldCells CourseCells;
    QStringList CertificateCaptions;
    // The first of a number, as the lists' Find does.
    QHash<int32_t, const TStudent*> StudentById;
    QHash<int32_t, const TCourse*> CourseById;
    QHash<const TStudent*, QList<const TCourse*>> CoursesByStudent;
};

class TProjectComparer {
public:
    TProjectComparer(const TMyAlbatrosProject& Old, const TMyAlbatrosProject& New) : FOld(Old), FNew(New) {}

    // Changes are appended as they are found, so the order of the calls here is the order of the
    // result.
    QList<TFieldChange> Run() {
        const TStudents& Students = *FNew.Project.Students();
        for (int I = 0; I < Students.Count(); ++I) {
            const TStudent& Student = *Students.Item(I);
            if (FNew.StudentById.value(Student.AlbatrosId().AsInt()) != &Student) {
                continue;  // a number twice: the first stands for it on both sides
            }
            CompareStudent(FOld.StudentById.value(Student.AlbatrosId().AsInt()), Student);
            CompareCourses(FNew.CoursesByStudent.value(&Student), Student.ViewDisplayName());
        }
        CompareCourses(FNew.CoursesByStudent.value(nullptr), LoadResString(SDiffWithoutStudent));
        ReportRemoved();
        return FChanges;
    }

private:
    void Report(const QString& Student, const QString& Course, const QString& Field, const QString& Old,
                const QString& New) {
        // The one place that decides what counts as a change, and it compares shown texts, not
        // stored values: at one decimal 2.01 and 2.04 are both "2,0" and give no entry.
        if (Old != New) {
            FChanges.append({Student, Course, Field, Old, New});
        }
    }

    void CompareStudent(const TStudent* Old, const TStudent& New) {
        const QString Name = New.ViewDisplayName();
        // One entry stands for all fields of a student new to the project; Run still goes on to
        // the student's courses.
        if (Old == nullptr) {
            Report(Name, QString(), LoadResString(SDiffStudent), LoadResString(SDiffAbsent),
                   LoadResString(SDiffPresent));
            return;
        }
        const std::vector<TCertificateField>& Fields = CertificateFields();
        for (size_t I = 0; I < Fields.size(); ++I) {
            // Each side's value is rendered with its own project's grade catalog, so a grade whose
            // number changed but whose token did not is no change. The caption is New's.
            Report(Name, QString(), FNew.CertificateCaptions[static_cast<qsizetype>(I)],
                   CertificateText(FOld.Project, Fields[I], Fields[I].Get(*Old)),
                   CertificateText(FNew.Project, Fields[I], Fields[I].Get(New)));
        }
        CompareComments(Name, Old->CertificateComments(), New.CertificateComments());
    }

    static QString CommentText(const TCertificateComment* Comment) {
        if (Comment == nullptr) {
            return QString();
        }
        const QString Text = Comment->Attribute().isEmpty()
                                 ? Comment->Description()
                                 : Comment->Attribute() + QStringLiteral(" ") + Comment->Description();
        // Position 2 with attribute "A" and description "B" gives "2: A B". As the position is
        // part of the text, a comment that only moved is reported too. The text is filled in last,
        // so that a "%1" inside it is not taken for a place marker.
        return QStringLiteral("%1: %2").arg(Comment->Position()).arg(Text);
    }

    void CompareComments(const QString& Name, const TCertificateComments& Old,
                         const TCertificateComments& New) {
        const QString Field = LoadResString(SDiffComment);
        for (int I = 0; I < New.Count(); ++I) {
            const TCertificateComment* Comment = New.Item(I);
            // A comment Old lacks gives an empty old text, which differs from any rendered comment
            // because that has at least its position and colon.
            Report(Name, QString(), Field, CommentText(Old.FindComment(Comment->ID())), CommentText(Comment));
        }
        // Only comments missing from New are left to report; those on both sides were compared
        // above.
        for (int I = 0; I < Old.Count(); ++I) {
            if (New.FindComment(Old.Item(I)->ID()) == nullptr) {
                Report(Name, QString(), Field, CommentText(Old.Item(I)), QString());
            }
        }
    }

    void CompareCourses(const QList<const TCourse*>& Courses, const QString& Name) {
        for (const TCourse* Course : Courses) {
            // Found by the course's own number alone, whichever student it belonged to in Old.
            const TCourse* Old = FOld.CourseById.value(Course->AlbatrosId().AsInt());
            // Of several courses sharing a number only the one CourseById holds is compared, so
            // that a number is reported once.
            if (FNew.CourseById.value(Course->AlbatrosId().AsInt()) != Course) {
                continue;
            }
            if (Old == nullptr) {
                Report(Name, Course->Name(), LoadResString(SDiffCourse), LoadResString(SDiffAbsent),
                       LoadResString(SDiffPresent));
                continue;
            }
            const QVariantList OldCells = FOld.CourseCells.Cells(*Old);
            const QVariantList NewCells = FNew.CourseCells.Cells(*Course);
            // One index serves New's cells, Old's cells and New's captions, so both sides must
            // yield the same columns in the same order.
            for (qsizetype I = 0; I < NewCells.size(); ++I) {
                Report(Name, Course->Name(), FNew.CourseCells.Captions()[I], CellText(OldCells[I]),
                       CellText(NewCells[I]));
            }
        }
    }

    // The students and courses only Old has, in its order.
    void ReportRemoved() {
        const TStudents& Students = *FOld.Project.Students();
        for (int I = 0; I < Students.Count(); ++I) {
            const TStudent& Student = *Students.Item(I);
            if (!FNew.StudentById.contains(Student.AlbatrosId().AsInt())) {
                Report(Student.ViewDisplayName(), QString(), LoadResString(SDiffStudent),
                       LoadResString(SDiffPresent), LoadResString(SDiffAbsent));
            }
        }
        const TCourses& Courses = *FOld.Project.Courses();
        for (int I = 0; I < Courses.Count(); ++I) {
            const TCourse& Course = *Courses.Item(I);
            // Courses of a removed student are listed one by one as well, besides the entry for
            // the student.
            if (!FNew.CourseById.contains(Course.AlbatrosId().AsInt())) {
                // The name comes from Old's student, as New may no longer have one to ask.
                const QString Name = Course.Student() != nullptr ? Course.Student()->ViewDisplayName()
                                                                 : LoadResString(SDiffWithoutStudent);
                Report(Name, Course.Name(), LoadResString(SDiffCourse), LoadResString(SDiffPresent),
                       LoadResString(SDiffAbsent));
            }
        }
    }

    const TSide FOld;
    const TSide FNew;
    QList<TFieldChange> FChanges;
};

// The placeholder is put in only for the printed line; the TFieldChange itself keeps the empty
// text.
QString ShownValue(const QString& Value) {
    return Value.isEmpty() ? LoadResString(SDiffEmpty) : Value;
}

}  // namespace

// Indexes both projects anew on each call. The result holds texts only, so it may outlive both
// projects.
QList<TFieldChange> CompareProjects(const TMyAlbatrosProject& Old, const TMyAlbatrosProject& New) {
    return TProjectComparer(Old, New).Run();
}

QString FieldChangeLine(const TFieldChange& Change) {
    // The empty course name alone selects the shorter form.
    if (Change.Course.isEmpty()) {
        return FormatResString(
            SDiffStudentLine, {Change.Student, Change.Field, ShownValue(Change.Old), ShownValue(Change.New)});
    }
    return FormatResString(SDiffCourseLine, {Change.Student, Change.Course, Change.Field,
                                             ShownValue(Change.Old), ShownValue(Change.New)});
}
