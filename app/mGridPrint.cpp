/*
 * Turns lists and student texts into A4 pages, as PDF files or in a preview window. Lists come as
 * a TExportTable and are laid out by TTablePrintLayout, with the orientation set on the device
 * before the layout is built. Student texts are first put together as HTML, become a QTextDocument
 * and go through PrintOn. Both PDF paths write into a byte array in memory and hand it to
 * SaveBytes once the writer is gone, so that a stopped or failed output leaves the target file
 * alone.
 */
#include "mGridPrint.h"

#include "uAppConsts.h"
#include "uCatalogs.h"
#include "uCourses.h"
#include "uExportHtml.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"
#include "uStudents.h"
#include "uTablePrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace {

// Points of the page's margins.
constexpr qreal MarginMm = 12;

// The fixed pattern keeps day and month at two digits whatever the locale; the result fills the
// one placeholder of SPrintHeader.
QString DateLine(const QDate& AsOf) {
    return FormatResString(uAppConsts::SPrintHeader, {AsOf.toString(QStringLiteral("dd.MM.yyyy"))});
}

QString Escaped(const QString& Text) {
    return HtmlEscape(Text);
}

// Both values go into one arg call, which replaces them in a single pass: a title that itself
// contains "%2" stays as typed. With pre-wrap, runs of spaces in the title survive the HTML.
QString Heading(const QString& Title, const QDate& AsOf) {
    return QStringLiteral(
               "<p style=\"font-size:13pt; font-weight:bold; white-space:pre-wrap;\">%1</p><p>%2</p>")
        .arg(Escaped(Title), Escaped(DateLine(AsOf)));
}

// The 8-point default is set before the HTML is read and holds for text without a size of its own;
// the title in Heading sets 13 points itself.
std::unique_ptr<QTextDocument> DocumentOf(const QString& Html) {
    auto Document = std::make_unique<QTextDocument>();
    QFont Font = Document->defaultFont();
    Font.setPointSizeF(8);
    Document->setDefaultFont(Font);
    Document->setHtml(Html);
    return Document;
}

// The margins are given in millimetres, so an upright A4 page keeps 210 - 2 * 12 = 186 mm of width
// for its content.
QPageLayout PageLayout(bool Landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

// Lays the document out with the device's own font metrics before printing: laid out for the
// screen, table columns come out too narrow on paper and break their words.
void PrintOn(QTextDocument& Document, QPagedPaintDevice& Device) {
    // The paint device comes first, because the page size that follows is counted in that device's
    // pixels.
    Document.documentLayout()->setPaintDevice(&Device);
    // The area inside the margins: 186 mm at 1200 dpi come to about 8787 pixels. With the page
    // size set, the document counts as paginated and prints as it stands; otherwise QTextDocument
    // would add margins and page numbers of its own.
    const QRect Page = Device.pageLayout().paintRectPixels(Device.logicalDpiX());
    Document.setPageSize(QSizeF(Page.size()));
    Document.print(&Device);
}

// The file whole or not at all: an old file stays until the new one is complete.
void SaveBytes(const QByteArray& Bytes, const QString& FileName) {
    QSaveFile File(FileName);
    // The steps run from left to right and the first failure throws. Without a commit QSaveFile
    // drops its temporary file and FileName keeps its old content.
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
        throw ExportWriteError(FileName, File.errorString());
    }
}

// The pages laid out for the device in the orientation the list needs.
TTablePrintLayout LayoutFor(const TExportTable& Table, const QDate& AsOf, QPagedPaintDevice& Device) {
    // The layout receives a device whose orientation is already settled; set afterwards, the pages
    // would be built for the wrong width.
    Device.setPageLayout(PageLayout(TTablePrintLayout::WantsLandscape(Table)));
    return TTablePrintLayout(Table, AsOf, Device);
}

}  // namespace

bool WriteTablePdf(const TExportTable& Table, const QDate& AsOf, const QString& FileName,
                   const TPrintProgress& Progress) {
    // Declared outside the inner block, so that buffer and writer are gone before the bytes are
    // read and saved.
    QByteArray Bytes;
    {
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        QPdfWriter Writer(&Buffer);
        Writer.setCreator(QStringLiteral("MyAlbatros"));
        Writer.setTitle(Table.Title);
        const TTablePrintLayout Layout = LayoutFor(Table, AsOf, Writer);
        // False from the layout leaves the function before SaveBytes, so a stopped output creates
        // no file and replaces none.
        if (!Layout.Print(Writer, Progress)) {
            return false;
        }
    }
    SaveBytes(Bytes, FileName);
    return true;
}

void PreviewTable(const TExportTable& Table, const QDate& AsOf, QWidget* Parent) {
    // Declared before the dialog, which keeps a pointer to it and must be destroyed first.
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setPageLayout(PageLayout(TTablePrintLayout::WantsLandscape(Table)));
    QPrintPreviewDialog Preview(&Printer, Parent);
    Preview.setWindowTitle(LoadResString(uAppConsts::SPrintPreviewCommand));
    // Runs anew for each repaint and builds the layout for the printer as it is set then.
    // LayoutFor is not used here, since it would undo an orientation chosen in the preview.
    // Capturing by reference works because exec returns only when the preview is closed.
    QObject::connect(&Preview, &QPrintPreviewDialog::paintRequested, &Preview,
                     [&](QPrinter* Target) { TTablePrintLayout(Table, AsOf, *Target).Print(*Target); });
    Preview.exec();
}

namespace {

QString StudentTextsHtml(const TMyAlbatrosProject& Project, const TStudent& Student, const QDate& AsOf) {
    using namespace uAppConsts;
    QString Html = Heading(StudentExportTitle(Project, Student), AsOf);
    Html += QStringLiteral("<h3>%1</h3>").arg(Escaped(LoadResString(SStudentTextsAssessments)));
    const TKestrelOwned<TCourses> Courses = Project.CoursesByStudent(Student.AlbatrosId().Value());
    QString Assessments;
    // The list is tested before its count, so a student without a course list gets the "none" line
    // instead of a crash.
    for (int Index = 0; Courses && Index < Courses->Count(); ++Index) {
        const TCourse& Course = *Courses->Item(Index);
        // A text of mere blanks counts as empty and its course is left out; a text that is printed
        // keeps its outer blanks.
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
    // Sorts pointers, so the student's own list keeps its order. Comments at the same position
    // stay in list order: positions 2, 1, 2 give 1, then the first 2, then the second.
    std::stable_sort(Ordered.begin(), Ordered.end(),
                     [](const auto* A, const auto* B) { return A->Position() < B->Position(); });
    if (Ordered.isEmpty()) {
        Html += QStringLiteral("<p><i>%1</i></p>").arg(Escaped(LoadResString(SStudentTextsNone)));
    }
    for (const TCertificateComment* Comment : Ordered) {
        Html += QStringLiteral("<p>%1</p>").arg(Escaped(Comment->Description()));
    }
    return Html;
}

}  // namespace

std::unique_ptr<QTextDocument> StudentTextsDocument(const TMyAlbatrosProject& Project,
                                                    const QList<const TStudent*>& Students,
                                                    const QDate& AsOf) {
    // Still empty means the first student, who gets no page break, as that would put a blank page
    // in front. Without students the document stays empty.
    QString Html;
    for (const TStudent* Student : Students) {
        // Each student from a new page, so that the pages can be handed out one by one.
        Html += Html.isEmpty() ? QStringLiteral("<div>")
                               : QStringLiteral("<div style=\"page-break-before: always\">");
        Html += StudentTextsHtml(Project, *Student, AsOf) + QStringLiteral("</div>");
    }
    return DocumentOf(Html);
}

// The document is laid out anew for the PDF writer, so its page size and paint device are changed
// by the call.
void WritePdfFile(QTextDocument& Document, const QString& FileName, bool Landscape) {
    QByteArray Bytes;
    {
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        QPdfWriter Writer(&Buffer);
        Writer.setPageLayout(PageLayout(Landscape));
        Writer.setCreator(QStringLiteral("MyAlbatros"));
        PrintOn(Document, Writer);
    }
    SaveBytes(Bytes, FileName);
}
