/*
 * Drives printing and PDF output, partly by calling WriteTablePdf directly and partly through the
 * main window's ribbon commands. Open saves a generated project to a file, starts the program with
 * it and switches to the students view; tests that use the ribbon need it first. File names for
 * the save dialog are queued in Prompts, and Shown records the errors and the last save dialog.
 * Finished PDFs are turned back into text or a picture with the poppler tools, and checks that
 * need these are skipped where they are not installed.
 */
#include "mGridPrint.h"

#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelGridView.h"
#include "PrintTestTables.h"
#include "fStudentsView.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

// The text of a PDF file, through poppler's pdftotext; empty when the tool is missing.
QString PdfText(const QString& FileName) {
    QProcess Tool;
    Tool.start(u"pdftotext"_s, {u"-layout"_s, FileName, u"-"_s});
    // Allows 30 seconds; a timeout or a non-zero exit code also gives the empty text.
    if (!Tool.waitForFinished(30000) || Tool.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(Tool.readAllStandardOutput());
}

class Printing : public MainFormTest {
protected:
    // Adjust changes the project before it is saved, so its changes reach the window through the
    // file, which the program loads anew. The project built here is freed before Start; later code
    // must use CurrentProject.
    void Open(const std::function<void(TMyAlbatrosProject&)>& Adjust = {}) {
        const QString Name = Path(u"Druck.qvb7"_s);
        {
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 30, 3);
            if (Adjust) {
                Adjust(*Project);
            }
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
        AppInput::Press(*Form, Qt::Key_F9);
        View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        ASSERT_NE(View, nullptr);
    }

    TStudentsView* View = nullptr;
};

}  // namespace

using PrintTest::LongList;

namespace {

// Text of one page, counted from 1: the same number as first (-f) and last (-l) page limits the
// tool to it. The final dash sends the text to standard output. Empty on failure.
QString PdfPageText(const QString& FileName, int Page) {
    QProcess Tool;
    Tool.start(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(Page), u"-l"_s, QString::number(Page),
                                FileName, u"-"_s});
    if (!Tool.waitForFinished(30000) || Tool.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(Tool.readAllStandardOutput());
}

}  // namespace

TEST_F(Printing, AListAsPdfHasTheHeaderAndPageNumbersOnEveryPageAndCanBeStopped) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    TExportTable Table = LongList(120);
    // Characters that are markup in HTML must come out as typed.
    Table.Rows[0][0] = u"D<b>1</b> & Co"_s;
    const QString Pdf = Path(u"Lang.pdf"_s);
    QList<int> Told;
    // Called with the page number and the page total; returning false stops the output. Told gets
    // one entry per call, so its size is the total expected on the pages: with 3 entries, page 2
    // must read "Seite 2 von 3".
    ASSERT_TRUE(WriteTablePdf(Table, QDate(2026, 12, 18), Pdf, [&](int Page, int Pages) {
        Told << Page;
        return Page <= Pages;
    }));
    ASSERT_GE(Told.size(), 2);
    for (int Page = 1; Page <= Told.size(); ++Page) {
        // The -layout option pads with spaces, which simplified() reduces to one so that phrases
        // can be found.
        const QString Text = PdfPageText(Pdf, Page).simplified();
        EXPECT_TRUE(Text.contains(Table.Title.simplified())) << Page << Text.left(400).toStdString();
        EXPECT_TRUE(Text.contains(u"Stand: 18.12.2026"_s)) << Page;
        EXPECT_TRUE(Text.contains(u"Halbjahresnote"_s)) << Page;
        EXPECT_TRUE(Text.contains(u"Seite %1 von %2"_s.arg(Page).arg(Told.size()))) << Page;
    }
    const QString First = PdfPageText(Pdf, 1);
    EXPECT_TRUE(First.contains(u"D<b>1</b> &"_s));
    EXPECT_TRUE(First.contains(u"1,5"_s));

    // Stopped after the first page: no file.
    const QString Stopped = Path(u"Abgebrochen.pdf"_s);
    EXPECT_FALSE(WriteTablePdf(Table, QDate(2026, 12, 18), Stopped, [](int, int) { return false; }));
    EXPECT_FALSE(QFile::exists(Stopped));
}

TEST_F(Printing, TheCurrentListAsPdfHasTheHeaderAndTheRowsAndConvertsToAPicture) {
    Open();
    const QString Pdf = Path(u"Liste.pdf"_s);
    // Answers the save dialog that the command is about to open.
    Prompts->SaveFileNames.push_back(Pdf);
    ASSERT_TRUE(Form->PdfCommand->isVisible());
    AppInput::ClickRibbon(*Form, Form->PdfCommand);
    ASSERT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    EXPECT_EQ(Shown->LastSave.Title, u"Als PDF speichern"_s);
    EXPECT_TRUE(Shown->LastSave.FileName.endsWith(u".pdf"_s));
    QFile File(Pdf);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.read(5) == "%PDF-");

    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const QString Text = PdfText(Pdf);
    EXPECT_TRUE(Text.contains(u"Lehrkraft: "_s + CurrentProject()->TeacherName()))
        << Text.left(300).toStdString();
    EXPECT_TRUE(Text.contains(u"Stand: "_s + QDate::currentDate().toString(u"dd.MM.yyyy"_s)));
    EXPECT_TRUE(Text.contains(View->AchievementsGridView()->model()->index(0, 0).data().toString()));

    // If this variable names a folder, the picture is kept there; otherwise it goes beside the
    // test's own files.
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    const QString Picture = (Folder.isEmpty() ? Path(u""_s) : Folder) + u"/print-students-list"_s;
    QProcess Convert;
    // Page 1 only, at 70 dpi. With -singlefile pdftoppm adds just .png to the name and no page
    // number, which the check below relies on.
    Convert.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"70"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                  u"-singlefile"_s, Pdf, Picture});
    ASSERT_TRUE(Convert.waitForFinished(30000));
    EXPECT_EQ(Convert.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(Picture + u".png"_s));
}

TEST_F(Printing, AFileThatCannotBeWrittenShowsWhyAndCancellingWritesNothing) {
    Open();
    // No name is queued, so the save dialog counts as cancelled and no error may appear.
    AppInput::ClickRibbon(*Form, Form->PdfCommand);
    EXPECT_TRUE(Shown->Errors.isEmpty());
    // The missing folder fehlt makes the second attempt fail, with one message naming the file.
    Prompts->SaveFileNames.push_back(Path(u"fehlt/Liste.pdf"_s));
    AppInput::ClickRibbon(*Form, Form->PdfCommand);
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors[0].contains(u"Liste.pdf"_s)) << Shown->Errors[0].toStdString();
}

TEST_F(Printing, AStudentsTextsAsPdfHoldTheAssessmentsAndCommentsInOrder) {
    Open([](TMyAlbatrosProject& Project) {
        TStudent& Student = *Project.Students()->Item(0);
        const TKestrelOwned<TCourses> Courses = Project.CoursesByStudent(Student.AlbatrosId().Value());
        Courses->Item(0)->SetBeurteilung(u"Arbeitet <stets> sorgfältig & genau."_s);
        // Added in reverse, so the order in the PDF cannot come from insertion alone.
        Student.CertificateComments().AddCertificateComment(u"B2"_s, u"Zweite Bemerkung."_s, {}, 2);
        Student.CertificateComments().AddCertificateComment(u"B1"_s, u"Erste Bemerkung."_s, {}, 1);
    });
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    KestrelInput::ClickCell(*View->StudentsGridView(), View->StudentsGridView()->model()->index(0, 2));
    const QString Pdf = Path(u"Texte.pdf"_s);
    Prompts->SaveFileNames.push_back(Pdf);
    AppInput::ClickRibbon(*Form, Form->StudentTextsPdfCommand);
    ASSERT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    // The whole class, each student from a new page.
    const QList<const TStudent*> Class = View->StudentsOfClass(View->CurrentStudent()->ClassId());
    ASSERT_GE(Class.size(), 2);
    // Holds as long as the first student's texts fit on one page.
    EXPECT_TRUE(PdfPageText(Pdf, 2).contains(Class[1]->Nachname())) << PdfPageText(Pdf, 2).toStdString();
    const QString Text = PdfText(Pdf).simplified();
    EXPECT_TRUE(Text.contains(u"Zeugnisbeurteilungen"_s)) << Text.toStdString();
    EXPECT_TRUE(Text.contains(u"Arbeitet <stets> sorgfältig & genau."_s)) << Text.toStdString();
    const qsizetype First = Text.indexOf(u"Erste Bemerkung."_s);
    // indexOf gives -1 for a missing text, which would pass the comparison below.
    ASSERT_GE(First, 0) << Text.toStdString();
    EXPECT_LT(First, Text.indexOf(u"Zweite Bemerkung."_s));
}

TEST_F(Printing, PrintingStartsFromAPreviewOfThePages) {
    Open();
    int Pages = 0;
    QString Title;
    // Queued before the click, since the click returns only after the modal preview is closed.
    QTimer::singleShot(0, [&] {
        auto* Preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Preview, nullptr);
        Title = Preview->windowTitle();
        if (auto* Widget = Preview->findChild<QPrintPreviewWidget*>()) {
            Pages = Widget->pageCount();
        }
        QTest::keyClick(Preview, Qt::Key_Escape);
    });
    // The ribbon's button, as the teacher clicks it.
    QToolButton* Button = nullptr;
    // The same action may sit on several buttons; only a visible one can be clicked.
    for (QToolButton* Candidate : Form->findChildren<QToolButton*>()) {
        if (Candidate->defaultAction() == Form->PrintCommand && Candidate->isVisible()) {
            Button = Candidate;
        }
    }
    ASSERT_NE(Button, nullptr);
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Title, u"Druckvorschau"_s);
    EXPECT_EQ(Pages, 1);
}
