/*
 * Tests the import of grades from a spreadsheet through its dialog, from choosing the table to
 * undoing the result. A table is made by exporting the open file's own subject lists with a few
 * cells changed, so the number of differences the import must find is known beforehand. The dialog
 * is modal, so each test step inside it is set up as a timer before the import button is clicked.
 * The project's fields are copied before and after and compared cell by cell, and a second test
 * covers the files that must be refused.
 */
#include "fImportDialog.h"

#include "AppTestEnv.h"
#include "KestrelFileReplace.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uExportTables.h"
#include "uGlobals.h"
#include "uOptions.h"
#include "uProject.h"
#include "uUndo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

class ImportDialog : public MainFormTest {
protected:
    // Only writes the file and does not start the application, because the read-only test has to
    // protect the file before it is opened.
    void SetUp() override {
        MainFormTest::SetUp();
        FileName = SampleFile(QStringLiteral("Klasse.qvb7"), 14, 5);
    }

    void StartWith(const QString& Name) {
        Start({Name});
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        ASSERT_NE(CurrentProject(), nullptr) << Shown->Errors.join(u'\n').toStdString();
        Form->ShowStudents();
    }

    // Every course field as the list shows it, to compare states with.
    static QList<QVariantList> Fields() {
        // The cells are copied as values, so a result taken earlier stays as it was while the
        // project changes.
        const TCourseFieldCells Cells(*CurrentProject());
        QList<QVariantList> Result;
        for (int I = 0; I < CurrentProject()->Courses()->Count(); ++I) {
            Result << Cells.Cells(*CurrentProject()->Courses()->Item(I));
        }
        return Result;
    }
    // Counts single cells, so two fields changed in one course count as two. Both lists must have
    // the same courses and columns in the same order, since the sizes are taken from the first.
    static int Differences(const QList<QVariantList>& A, const QList<QVariantList>& B) {
        int Count = 0;
        for (qsizetype I = 0; I < A.size(); ++I) {
            for (qsizetype J = 0; J < A[I].size(); ++J) {
                Count += A[I][J] != B[I][J] ? 1 : 0;
            }
        }
        return Count;
    }

    // Gives the caption the user sees for an internal field name; the exported headers and the
    // dialog's choices are found by this caption.
    static QString Caption(const char* Field) {
        return CurrentProject()->Options()->Columns()->Find(QString::fromUtf8(Field))->Customname();
    }

    // The subject lists of the open file with three grades and the assessment of students graded by
    // marks changed, one token no catalog knows, and the assessment column's caption renamed, so
    // that the teacher must map it.
    QString EditedExport() const {
        QList<TExportTable> Tables = SubjectExportTables(*CurrentProject(), 0);
        TExportTable& Table = Tables.first();
        const auto Column = [&](const QString& Name) { return Table.Headers.indexOf(Name); };
        const qsizetype Note1 = Column(Caption("Note1"));
        const qsizetype Note2 = Column(Caption("Note2"));
        const qsizetype Text = Column(Caption("Beurteilung"));
        // Rows 0 to 3 are changed below, so at least four are needed. An EXPECT is used because an
        // ASSERT may only stand in a function that returns nothing.
        EXPECT_GE(Table.Rows.size(), 4);
        // Gives a token that surely differs from the present one: 1 becomes 2, and anything else,
        // an empty cell included, becomes 1.
        const auto Other = [](const QVariant& Cell) {
            return Cell.toString() == u"1" ? QStringLiteral("2") : QStringLiteral("1");
        };
        Table.Rows[0][Note1] = Other(Table.Rows[0][Note1]);
        Table.Rows[1][Note1] = Other(Table.Rows[1][Note1]);
        Table.Rows[2][Note2] = Other(Table.Rows[2][Note2]);
        Table.Rows[0][Text] = QStringLiteral("Arbeitet sorgfältig mit.");
        // This cell is the one to be refused. With the three grades above it makes four preview
        // rows, the mapped text adds a fifth, and four changes are left to apply.
        Table.Rows[3][Note2] = QStringLiteral("7x");
        Table.Headers[Text] = QStringLiteral("Text für das Zeugnis");
        const QString Name = Path(QStringLiteral("Noten.xlsx"));
        WriteExportFile({Table}, Name, TExportFormat::efXlsx);
        return Name;
    }

    // With a dialog shown this returns only after it is closed, so whatever is to happen inside
    // must be scheduled before the call.
    void ClickImport() {
        for (QToolButton* Button : Form->findChildren<QToolButton*>()) {
            if (Button->defaultAction() == Form->ImportFromTableCommand && Button->isVisible()) {
                QTest::mouseClick(Button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no visible button of the import";
    }

    QString FileName;
};

// The teacher chooses the table, maps the renamed column with the keyboard, sees every change, the
// conflicts and the refusal, overwrites the conflicts and applies; Ctrl+Z takes all four back at once.
TEST_F(ImportDialog, ATableIsMappedPreviewedAppliedAndUndoneInOneStep) {
    StartWith(FileName);
    const QList<QVariantList> Before = Fields();
    const QString Table = EditedExport();
    Prompts->OpenFileNames.push_back(Table);
    // The count is taken before the import, so that the whole import can be shown to add exactly
    // one step, whatever was on the stack.
    const int Steps = ProjectUndoStack()->count();
    bool Seen = false;
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<TImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Seen = true;
        // Three grades before the text is mapped, one of them refused.
        const int Row = static_cast<int>(FindImportHeader(ReadSpreadsheetFile(Table).Sheets.first())
                                             .Captions.indexOf(QStringLiteral("Text für das Zeugnis")));
        QComboBox* Box = Dialog->TargetBox(Row);
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->currentData().toString(), u"ignorieren");
        EXPECT_EQ(Dialog->Preview()->rowCount(), 4);
        Dialog->Columns()->scrollToItem(Dialog->Columns()->item(Row, 0));
        QTest::mouseClick(Box, Qt::LeftButton);
        // The click opened the list of choices, which now has the focus; Escape closes it, so that
        // the typing below selects in the closed box by its caption.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Box->setFocus();
        QTest::keyClicks(Box, Caption("Beurteilung"));
        EXPECT_EQ(Box->currentData().toString(), u"beurteilung");
        // This must stop the block on failure, as the loop below reads an item from each of five
        // rows.
        ASSERT_EQ(Dialog->Preview()->rowCount(), 5);
        QStringList Statuses;
        for (int I = 0; I < 5; ++I) {
            Statuses << Dialog->Preview()->item(I, 0)->text();
        }
        EXPECT_EQ(Statuses.count(QStringLiteral("abgelehnt")), 1) << Statuses.join(u',').toStdString();
        EXPECT_TRUE(Dialog->Summary()->text().contains(u"1 abgelehnt"))
            << Dialog->Summary()->text().toStdString();
        // Whether a change counts as a conflict depends on the sample data, so the box is ticked
        // only when there is one; otherwise not all four changes would be applied.
        if (Statuses.contains(QStringLiteral("Konflikt"))) {
            // Clicks near the left edge, where the check mark is, since the middle of a wide box
            // may lie beside its text and do nothing.
            QTest::mouseClick(Dialog->OverwriteBox(), Qt::LeftButton, {},
                              QPoint(4, Dialog->OverwriteBox()->height() / 2));
            EXPECT_TRUE(Dialog->OverwriteBox()->isChecked());
        }
        QTest::mouseClick(Dialog->ApplyButton(), Qt::LeftButton);
    });
    ClickImport();
    // An assertion that fails in the timer leaves only the timer's function, so this flag is what
    // stops the test when the dialog never came up.
    ASSERT_TRUE(Seen);
    EXPECT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    const QList<QVariantList> After = Fields();
    EXPECT_EQ(Differences(Before, After), 4);
    EXPECT_EQ(ProjectUndoStack()->count(), Steps + 1);
    EXPECT_TRUE(CurrentProject()->Modified());

    QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Differences(Before, Fields()), 0);
    QTest::keyClick(Form.get(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Fields(), After);

    // The same layout again: the column the teacher mapped keeps its meaning; Esc changes nothing.
    Prompts->OpenFileNames.push_back(Table);
    // Stays empty if the dialog is not found, so the comparison after the import then fails.
    QString Remembered;
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<TImportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        const int Row = static_cast<int>(FindImportHeader(ReadSpreadsheetFile(Table).Sheets.first())
                                             .Captions.indexOf(QStringLiteral("Text für das Zeugnis")));
        Remembered = Dialog->TargetBox(Row)->currentData().toString();
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    ClickImport();
    EXPECT_EQ(Remembered, u"beurteilung");
    EXPECT_EQ(Fields(), After);
    EXPECT_EQ(ProjectUndoStack()->count(), Steps + 1);
}

TEST_F(ImportDialog, AReadOnlyFileOrADamagedTableIsRefusedWithItsMessage) {
    {
        const TImmutableFile Immutable(FileName);
        // Where the file cannot be protected, or can be written all the same, this part is left
        // out and only the damaged table is tested.
        if (Immutable.Set() && !KestrelCanWriteFile(FileName)) {
            StartWith(FileName);
            ClickImport();
            ASSERT_EQ(Shown->Errors.size(), 1);
            EXPECT_TRUE(Shown->Errors.first().contains(u"ist schreibgeschützt"))
                << Shown->Errors.first().toStdString();
            EXPECT_TRUE(Shown->OpenTitles.isEmpty());
            // The application is stopped inside the block, so it has let go of the file before
            // Immutable goes out of scope, and the next start finds the file as it was.
            Stop();
        }
    }
    StartWith(FileName);
    const QString Damaged = Path(QStringLiteral("Kaputt.xlsx"));
    QFile File(Damaged);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The first four bytes are the signature a zip archive begins with, and an xlsx file is such
    // an archive. The file thus looks right at its start, but no archive follows.
    File.write("PK\x03\x04 kein Zip");
    File.close();
    Prompts->OpenFileNames.push_back(Damaged);
    ClickImport();
    // One message is expected here even when the read-only part ran before, so Shown has to begin
    // empty after the restart.
    ASSERT_EQ(Shown->Errors.size(), 1);
    EXPECT_TRUE(Shown->Errors.first().contains(Damaged)) << Shown->Errors.first().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
