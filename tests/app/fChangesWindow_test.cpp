/*
 * Tests the window that lists changed fields by working the running main form with mouse clicks
 * and key strokes. The fixture saves a sample file, starts the application with it and brings up
 * the students view, so each test begins with an open project and editors to type into. A test
 * then opens the window by its ribbon button, edits the absences and waits for the list to follow.
 * File names and passwords that a dialog would ask for are queued in Prompts before the click that
 * needs them, and what the user would be shown is read back from Shown.
 */
#include "fChangesWindow.h"

#include "../forms/KestrelInput.h"
#include "AppInput.h"
#include "AppTestEnv.h"
#include "KestrelEditors.h"
#include "KestrelPageControl.h"
#include "fStudentsView.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"
#include "uStudents.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// View is a plain pointer into the form started by SetUp, so it is neither owned nor deleted here,
// and it is of use only while that form and its students view exist.
class ChangesWindow : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        FileName = SampleFile(QStringLiteral("Klasse.qvb7"), 12, 7);
        Start({FileName});
        // The messages shown during the start go into the failure text, so a file that did not
        // load tells its reason here and not through a null project later.
        ASSERT_NE(CurrentProject(), nullptr) << Shown->Errors.join(u'\n').toStdString();
        // F9 has to come before LiveView, since it brings up the students view; a view of another
        // type makes the cast null and the assertion ends the set-up.
        AppInput::Press(*Form, Qt::Key_F9);
        View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
        ASSERT_NE(View, nullptr);
    }

    // Opens the window through its ribbon button, as the teacher does.
    TChangesWindow* ClickChanges() {
        // The button is found by its action, not by its caption. Buttons that are not visible are
        // passed over, and the break keeps a second match from being clicked too.
        for (QToolButton* Button : Form->findChildren<QToolButton*>()) {
            if (Button->defaultAction() == Form->ChangesCommand && Button->isVisible()) {
                QTest::mouseClick(Button, Qt::LeftButton);
                break;
            }
        }
        // When no button matched, nothing was clicked and a null window may come back, so the
        // tests assert on the result before they use it.
        TChangesWindow* Window = Form->ChangesWindow();
        if (Window != nullptr) {
            // The delay is taken away so that a test sees the list follow its typing after a short
            // wait in the event loop.
            Window->SetRefreshDelay(0);
        }
        return Window;
    }

    // Asking for the editor also turns to the certificate data page, so the editor is on the shown
    // page when keys are sent to it. The result is null when there is no such editor or it is not
    // a spin box.
    TKestrelSpinEdit* FehltageEditor() const {
        KestrelInput::ClickPage(*View->PageControl(), View->CertificateDataSheet());
        return dynamic_cast<TKestrelSpinEdit*>(View->CertificateEditor(QStringLiteral("Fehltage")));
    }
    // Types the student's absences into the certificate data page.
    void TypeFehltage(const QString& Days) {
        TKestrelSpinEdit* Fehltage = FehltageEditor();
        // A failed assertion leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_NE(Fehltage, nullptr);
        Fehltage->setFocus();
        // The old number is selected so that the typed one replaces it; otherwise typing 17 into a
        // field holding 5 would leave both in the text.
        Fehltage->selectAll();
        QTest::keyClicks(Fehltage, Days);
    }

    // The five cells are, in order, the student, a cell that is empty for a student's own field,
    // the field's caption, the old value and the new value.
    static QStringList Row(const TChangesWindow& Window, int Row) {
        QStringList Cells;
        for (int Column = 0; Column < 5; ++Column) {
            Cells << Window.List()->model()->index(Row, Column).data().toString();
        }
        return Cells;
    }

    QString FileName;
    TStudentsView* View = nullptr;
};

}  // namespace

TEST_F(ChangesWindow, ListsWhatTheTeacherTypedSinceOpeningAndFollowsFurtherTyping) {
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->List()->model()->rowCount(), 0);
    EXPECT_EQ(Window->Summary()->text(), QString::fromUtf8("Änderungen seit dem Öffnen der Datei: 0"));
    EXPECT_FALSE(Window->ExcelButton()->isEnabled());

    const TStudent& Student = *View->CurrentStudent();
    const QString Before = Student.Fehltage().IsNull() ? QString() : Student.Fehltage().ToString();
    // The typed number has to differ from the one in the file, or there would be no change to
    // list: 17 becomes 18, and anything else, an empty field included, becomes 17.
    const QString Days = Before == u"17" ? QStringLiteral("18") : QStringLiteral("17");
    TypeFehltage(Days);
    // The row arrives after the key strokes have returned, so the check runs the event loop until
    // the count fits or the time is up.
    QTRY_COMPARE(Window->List()->model()->rowCount(), 1);
    EXPECT_EQ(Row(*Window, 0),
              (QStringList{Student.ViewDisplayName(), QString(), QStringLiteral("Fehltage"), Before, Days}));
    EXPECT_TRUE(Window->ExcelButton()->isEnabled());

    // Saved with Ctrl+S back in the main window, the list still shows the session's changes.
    QApplication::setActiveWindow(Form.get());
    FehltageEditor()->setFocus();
    QTest::keyClick(FehltageEditor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(CurrentProject()->Modified()) << Shown->Errors.join(u'\n').toStdString();
    // A waiting comparison would pass at once, as the row is there already; the fixed pause gives
    // a refresh after saving the chance to remove it wrongly.
    QTest::qWait(20);
    EXPECT_EQ(Window->List()->model()->rowCount(), 1);

    // Typed back, the field is as it was at opening: no change is left.
    TypeFehltage(Before.isEmpty() ? QStringLiteral("0") : Before);
    // A field that was null at opening gets 0 here, which is not the null it had, so the empty
    // list is expected only when there was a number to type back.
    if (!Before.isEmpty()) {
        QTRY_COMPARE(Window->List()->model()->rowCount(), 0);
    }
}

TEST_F(ChangesWindow, ComparesWithAnotherFileOfAnotherKindAndBack) {
    // The server's original: the same file as an encrypted XML file, with one grade the teacher has
    // since changed.
    const QString Original =
        SampleFile(QStringLiteral("Original.qvbx"), 12, 7, QString(), [](TMyAlbatrosProject& P) {
            TCourse* Course = P.Courses()->Item(0);
            // The id is set to 2 when it is 1 and to 1 otherwise, so this grade differs from the
            // open file whatever the sample holds.
            Course->Note1Id().SetAsInt(Course->Note1Id().AsInt() == 1 ? 2 : 1);
        });
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    EXPECT_FALSE(Window->CompareOpenedButton()->isEnabled());
    // The name must be queued before the click, because the click asks for the file and compares
    // before it returns; that is also why the row count below is checked without waiting.
    Prompts->OpenFileNames.push_back(Original);
    QTest::mouseClick(Window->CompareFileButton(), Qt::LeftButton);
    ASSERT_EQ(Window->List()->model()->rowCount(), 1) << Shown->Errors.join(u'\n').toStdString();
    // The list shows the column's caption from the options, so the expected text is looked up
    // there and not written out.
    EXPECT_EQ(Window->List()->model()->index(0, 2).data().toString(),
              CurrentProject()->Options()->Columns()->Find(QStringLiteral("Note1"))->Customname());
    EXPECT_EQ(Window->Summary()->text(), QString::fromUtf8("Änderungen gegenüber \"Original.qvbx\": 1"));
    EXPECT_EQ(Shown->LastOpen.Title, QStringLiteral("Mit Datei vergleichen"));

    QTest::mouseClick(Window->CompareOpenedButton(), Qt::LeftButton);
    EXPECT_EQ(Window->List()->model()->rowCount(), 0);
    EXPECT_FALSE(Window->CompareOpenedButton()->isEnabled());

    // A file that cannot be read is said so, and the list stays as it was.
    Prompts->OpenFileNames.push_back(Path(QStringLiteral("fehlt.qvb7")));
    QTest::mouseClick(Window->CompareFileButton(), Qt::LeftButton);
    EXPECT_EQ(Shown->Errors.size(), 1);
    EXPECT_EQ(Window->Summary()->text(), QString::fromUtf8("Änderungen seit dem Öffnen der Datei: 0"));
}

TEST_F(ChangesWindow, ExportsTheListAsPdf) {
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    TypeFehltage(QStringLiteral("31"));
    QTRY_COMPARE(Window->List()->model()->rowCount(), 1);
    const QString Pdf = Path(QStringLiteral("Änderungen.pdf"));
    Prompts->SaveFileNames.push_back(Pdf);
    QTest::mouseClick(Window->PdfButton(), Qt::LeftButton);
    EXPECT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    // The message check comes first so that a failed export reports its reason. The first bytes
    // then show that a PDF was written, and not merely an empty file.
    QFile File(Pdf);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.read(5).startsWith("%PDF"));
}

TEST_F(ChangesWindow, TheExcelExportOffersAFileBesideTheTeacherFile) {
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    TypeFehltage(QStringLiteral("31"));
    QTRY_COMPARE(Window->List()->model()->rowCount(), 1);
    QString Offered;
    // The click on the Excel button does not return while the file dialog is open. The timer is
    // therefore set beforehand and fires inside the dialog's own event loop, where Escape ends it
    // and lets the click return.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        // With nothing selected, value(0) gives an empty string, which then fails the checks below
        // and does not read past the list.
        Offered = Dialog->selectedFiles().value(0);
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(Window->ExcelButton(), Qt::LeftButton);
    EXPECT_EQ(QFileInfo(Offered).absolutePath(), QFileInfo(FileName).absolutePath());
    EXPECT_EQ(QFileInfo(Offered).completeBaseName(), QString::fromUtf8("Änderungen - Klasse"));
}

TEST_F(ChangesWindow, AProtectedFileIsComparedOnlyWithItsPassword) {
    const QString Protected = SampleFile(QStringLiteral("Geschuetzt.qvb7"), 12, 7, QStringLiteral("Geheim"));
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    // Each click takes one file name and one password: the first meets the wrong password and
    // leaves the comparison as it was, the second succeeds. Hence the same file is queued twice
    // and two questions are counted.
    Prompts->Passwords = {QStringLiteral("falsch"), QStringLiteral("Geheim")};
    Prompts->OpenFileNames = {Protected, Protected};
    QTest::mouseClick(Window->CompareFileButton(), Qt::LeftButton);
    EXPECT_EQ(Shown->Errors.size(), 1);
    EXPECT_FALSE(Window->CompareOpenedButton()->isEnabled());
    QTest::mouseClick(Window->CompareFileButton(), Qt::LeftButton);
    EXPECT_EQ(Shown->PasswordQuestions, 2);
    EXPECT_EQ(Window->Summary()->text(), QString::fromUtf8("Änderungen gegenüber \"Geschuetzt.qvb7\": 0"));
}

TEST_F(ChangesWindow, AClosedWindowHoldsNoCopyAndShowsTheChangesAgainWhenOpened) {
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->HoldsComparedState());
    Window->close();
    EXPECT_FALSE(Window->HoldsComparedState());
    // The edit is made while the window is closed, so the row found after reopening can only come
    // from a comparison made on showing it again.
    TypeFehltage(QStringLiteral("31"));
    QTest::qWait(20);
    EXPECT_FALSE(Window->HoldsComparedState());
    EXPECT_EQ(ClickChanges(), Window);
    EXPECT_EQ(Window->List()->model()->rowCount(), 1);
}

// The open file is held; comparing with it compares with what the last save wrote into it.
TEST_F(ChangesWindow, ComparedWithTheOpenFileItShowsWhatIsNotSavedYet) {
    TChangesWindow* Window = ClickChanges();
    ASSERT_NE(Window, nullptr);
    TypeFehltage(QStringLiteral("31"));
    QApplication::setActiveWindow(Form.get());
    FehltageEditor()->setFocus();
    QTest::keyClick(FehltageEditor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(CurrentProject()->Modified());
    TypeFehltage(QStringLiteral("32"));
    Prompts->OpenFileNames = {FileName};
    QTest::mouseClick(Window->CompareFileButton(), Qt::LeftButton);
    EXPECT_TRUE(Shown->Errors.isEmpty()) << Shown->Errors.join(u'\n').toStdString();
    ASSERT_EQ(Window->List()->model()->rowCount(), 1);
    // The value 31 was typed after opening and then saved, so finding it as the old value shows
    // that the comparison is with the saved file and not with the state at opening.
    EXPECT_EQ(Window->List()->model()->index(0, 3).data().toString(), QStringLiteral("31"));
    EXPECT_EQ(Window->List()->model()->index(0, 4).data().toString(), QStringLiteral("32"));
}
