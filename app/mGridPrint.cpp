/*
 * Turns export tables and a student's texts into HTML, loads that into a QTextDocument and puts it
 * on A4 paper or into a PDF file. TablePrintDocument and StudentTextsDocument build the document
 * and hand its ownership to the caller, who passes it on to WritePdfFile or PrintDocument. Both
 * outputs set the page layout on their device first and then go through PrintOn, which takes the
 * page size from that device. Text from outside is escaped before it joins the HTML.
 */
#include "mGridPrint.h"

#include "uAppConsts.h"
#include "uCatalogs.h"
#include "uCourses.h"
#include "uExportHtml.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"
#include "uStudents.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace {

// Points of the page's margins.
constexpr qreal MarginMm = 12;

// Day and month get two digits whatever the locale; an invalid date gives an empty string and
// leaves only the words around it.
QString DateLine(const QDate& AsOf) {
    return FormatResString(uAppConsts::SPrintHeader, {AsOf.toString(QStringLiteral("dd.MM.yyyy"))});
}

QString Escaped(const QString& Text) {
    return HtmlEscape(Text);
}

// Both texts go in through one arg call, so a "%2" typed in the title stays as it is; chained
// calls would replace it. The pre-wrap style keeps line breaks and runs of spaces in the title.
QString Heading(const QString& Title, const QDate& AsOf) {
    return QStringLiteral(
               "<p style=\"font-size:13pt; font-weight:bold; white-space:pre-wrap;\">%1</p><p>%2</p>")
        .arg(Escaped(Title), Escaped(DateLine(AsOf)));
}

std::unique_ptr<QTextDocument> DocumentOf(const QString& Html) {
    auto Document = std::make_unique<QTextDocument>();
    QFont Font = Document->defaultFont();
    Font.setPointSizeF(8);
    Document->setDefaultFont(Font);
    Document->setHtml(Html);
    return Document;
}

// Margins of 12 mm on each side leave 186 by 273 mm of an upright A4 page for the content.
QPageLayout PageLayout(bool Landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

// Lays the document out with the device's own font metrics before printing: laid out for the
// screen, table columns come out too narrow on paper and break their words.
void PrintOn(QTextDocument& Document, QPagedPaintDevice& Device) {
    Document.documentLayout()->setPaintDevice(&Device);
    const QRect Page = Device.pageLayout().paintRectPixels(Device.logicalDpiX());
    // A document with a page size of its own is printed as it stands. Without one, Qt would print
    // a copy with its own margins and page numbers.
    Document.setPageSize(QSizeF(Page.size()));
    Document.print(&Device);
}

}  // namespace

std::unique_ptr<QTextDocument> TablePrintDocument(const TExportTable& Table, const QDate& AsOf) {
    QString Html = Heading(Table.Title, AsOf);
    // The caption row must stay inside thead: that is what makes Qt repeat it after a page break.
    Html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (const QString& Header : Table.Headers) {
        Html += QStringLiteral("<th bgcolor=\"#e8e8e8\" align=\"left\">%1</th>").arg(Escaped(Header));
    }
    Html += QStringLiteral("</tr></thead><tbody>");
    for (const QVariantList& Row : Table.Rows) {
        Html += QStringLiteral("<tr>");
        // Cells meet their captions by position alone, so a row must keep the order of
        // Table.Headers.
        for (const QVariant& Cell : Row) {
            Html += QStringLiteral("<td>%1</td>").arg(Escaped(ExportCellText(Cell)));
        }
        Html += QStringLiteral("</tr>");
    }
    Html += QStringLiteral("</tbody></table>");
    return DocumentOf(Html);
}

std::unique_ptr<QTextDocument> StudentTextsDocument(const TMyAlbatrosProject& Project,
                                                    const TStudent& Student, const QDate& AsOf) {
    using namespace uAppConsts;
    QString Html = Heading(StudentExportTitle(Project, Student), AsOf);
    Html += QStringLiteral("<h3>%1</h3>").arg(Escaped(LoadResString(SStudentTextsAssessments)));
    const TKestrelOwned<TCourses> Courses = Project.CoursesByStudent(Student.AlbatrosId().Value());
    QString Assessments;
    // Courses may be null, which counts as no courses.
    for (int Index = 0; Courses && Index < Courses->Count(); ++Index) {
        const TCourse& Course = *Courses->Item(Index);
        // Trimming serves the test only: a text of blanks is left out, any other is printed with
        // its spaces.
        if (!Course.Beurteilung().trimmed().isEmpty()) {
            Assessments += QStringLiteral("<p><b>%1</b><br/>%2</p>")
                               .arg(Escaped(Course.Name()), Escaped(Course.Beurteilung()));
        }
    }
    Html += Assessments.isEmpty()
                ? QStringLiteral("<p><i>%1</i></p>").arg(Escaped(LoadResString(SStudentTextsNone)))
                : Assessments;

    Html += QStringLiteral("<h3>%1</h3>").arg(Escaped(LoadResString(SStudentTextsComments)));
    const TCertificateComments& Comments = Student.CertificateComments();
    QList<const TCertificateComment*> Ordered;
    for (int Index = 0; Index < Comments.Count(); ++Index) {
        Ordered << Comments.Item(Index);
    }
    // Sorts pointers, so the student's own list keeps its order. Being stable, positions 2, 1, 1
    // come out as the two 1s in their stored order, then the 2.
    std::stable_sort(Ordered.begin(), Ordered.end(),
                     [](const auto* A, const auto* B) { return A->Position() < B->Position(); });
    if (Ordered.isEmpty()) {
        Html += QStringLiteral("<p><i>%1</i></p>").arg(Escaped(LoadResString(SStudentTextsNone)));
    }
    for (const TCertificateComment* Comment : Ordered) {
        Html += QStringLiteral("<p>%1</p>").arg(Escaped(Comment->Description()));
    }
    return DocumentOf(Html);
}

void WritePdfFile(QTextDocument& Document, const QString& FileName, bool Landscape) {
    QByteArray Bytes;
    {
        // The PDF is made in memory first; the block ends writer and buffer before Bytes is read.
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        QPdfWriter Writer(&Buffer);
        Writer.setPageLayout(PageLayout(Landscape));
        Writer.setCreator(QStringLiteral("MyAlbatros"));
        PrintOn(Document, Writer);
    }
    QSaveFile File(FileName);
    // The chain stops at the first failure, a short write included. QSaveFile replaces the target
    // only in commit, so leaving earlier drops the temporary file and keeps the old one.
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
        throw ExportWriteError(FileName, File.errorString());
    }
}

bool PrintDocument(QTextDocument& Document, QWidget* Parent, bool Landscape) {
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setPageLayout(PageLayout(Landscape));
    QPrintDialog Dialog(&Printer, Parent);
    if (Dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Reads the page layout from the printer again, so paper or orientation changed in the dialog
    // is followed.
    PrintOn(Document, Printer);
    return true;
}
