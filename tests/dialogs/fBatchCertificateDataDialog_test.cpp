/*
 * Drives the two-page batch wizard over a generated project of 30 students: rows are selected on
 * the first page, fields are ticked and filled on the second, and finishing writes the ticked
 * values into the selected students. The project's column layout decides which fields are offered,
 * so tests change the layout before they build the dialog. Message boxes and the modal dialog
 * block their caller, so the code that answers them is put on a timer beforehand. Results are read
 * back from the project, in one test after saving and reloading it.
 */
#include "fBatchCertificateDataDialog.h"

#include "../forms/KestrelAccessibilityWalk.h"
#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "../forms/TypedInputCases.h"
#include "DialogTestSupport.h"
#include "KestrelEditors.h"
#include "KestrelVariant.h"
#include "mLookup.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The order is relied on elsewhere: CertificateData and the captions are matched by index, and the
// layout test splits the list at 8. Indexes 0 to 7 belong to the Abschlussdaten group, 8 to 12 to
// the Versetzungsdaten group.
const QStringList FieldNames = {
    "Abschluss1",         "Abschluss1Art",   "Abschluss1Datum",       "Abschluss1Note", "Abschluss2",
    "Abschluss2Art",      "Abschluss2Datum", "Abschluss2Note",        "Versetzt",       "Versetzungsart",
    "ZeugniskonferenzAm", "Zeugnisdatum",    "Leistungsanforderungen"};

// Clicks the button of the next message box shown.
void AnswerNextMessageBox(QMessageBox::StandardButton Button, QString* Text = nullptr) {
    // Has to be called before the action that opens the box. The timer fires as soon as events are
    // handled, which happens in the box's own event loop while the caller is blocked. Text is
    // written at that moment, so the string it points to must still exist then.
    QTimer::singleShot(0, [Button, Text] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        // The text is read before the click, because the click ends the box.
        if (Text) {
            *Text = Box->text();
        }
        QTest::mouseClick(Box->button(Button), Qt::LeftButton);
    });
}

// The thirteen fields of a student in the order of FieldNames.
QVariantList CertificateData(const TStudent& S) {
    return {S.Abschluss1(),
            S.Abschluss1Art(),
            S.Abschluss1Datum().Value(),
            S.Abschluss1Note().Value(),
            S.Abschluss2(),
            S.Abschluss2Art(),
            S.Abschluss2Datum().Value(),
            S.Abschluss2Note().Value(),
            S.Versetzt(),
            S.Versetzungsart(),
            S.ZeugniskonferenzAm().Value(),
            S.Zeugnisdatum().Value(),
            S.Leistungsanforderung()};
}

// Each test gets a fresh project with a lookup module created on it. Row n of the students grid is
// taken to be student n of the project, which is how the tests relate SelectRows to StudentAt.
class TBatchDialogTest : public testing::Test {
protected:
    void SetUp() override {
        GenerateSampleData(*FProject, 30, 7, 3);
        CreateLookupModule(FProject.get());
        // Starts from an unmodified project, so that a later Modified() tells whether the dialog
        // changed something and not that the sample data was generated.
        FProject->SetModified(false);
    }
    // Runs before the members are destroyed, so the module is freed while the project still
    // exists. The save-and-reopen test frees the module itself, and then this is a second call.
    void TearDown() override { FreeLookupModule(); }

    TStudent& StudentAt(int Index) { return *FProject->Students()->Item(Index); }
    // Finds a layout row by its field name. The list is released on return while the caller goes
    // on using the row, so the rows have to belong to the project's options and not to the list.
    // An unknown name is recorded as a failure, and the first row is returned because a reference
    // must refer to something.
    TColumn& LayoutRow(const QString& FieldName) {
        const TKestrelOwned<TColumns> Rows = FProject->Options()->Columns()->NonGridItems();
        for (int Index = 0; Index < Rows->Count(); ++Index) {
            if (Rows->Item(Index)->Fieldname() == FieldName) {
                return *Rows->Item(Index);
            }
        }
        ADD_FAILURE() << FieldName.toStdString();
        return *Rows->Item(0);
    }
    // ConfigureDataPage applies the layout to the data page, so layout changes have to be made
    // before this call. Its result, whether there is a field to offer, is dropped here; tests that
    // need it build the dialog themselves.
    std::unique_ptr<TBatchCertificateDataDialog> CreateDialog() {
        auto Dialog = std::make_unique<TBatchCertificateDataDialog>(*FProject);
        Dialog->ConfigureDataPage();
        return Dialog;
    }
    // Ticks first and sets the value second, the order a user is held to, as the editor is
    // disabled until its box is ticked. A null Value stands for a ticked field left empty.
    static void Tick(TBatchCertificateDataDialog& Dialog, const QString& FieldName, const QVariant& Value) {
        Dialog.FieldCheck(FieldName)->setChecked(true);
        Dialog.FieldValueEditor(FieldName)->SetValue(Value);
    }

    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
};

}  // namespace

TEST_F(TBatchDialogTest, ShowsItsCaptionPagesButtonsAndFields) {
    const auto Dialog = CreateDialog();
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Sammelzuweisung \"Zeugnisdaten\""));
    EXPECT_EQ(Dialog->buttonText(QWizard::BackButton), QStringLiteral("&Zurück"));
    EXPECT_EQ(Dialog->buttonText(QWizard::NextButton), QStringLiteral("&Weiter"));
    EXPECT_EQ(Dialog->buttonText(QWizard::FinishButton), QStringLiteral("&Fertigstellen"));
    EXPECT_EQ(Dialog->buttonText(QWizard::CancelButton), QStringLiteral("&Schließen"));
    const QWizardPage* Students = Dialog->page(TBatchCertificateDataDialog::SelectStudentsPageId);
    EXPECT_EQ(Students->title(), QStringLiteral("Schüler auswählen"));
    EXPECT_EQ(Students->subTitle(),
              QStringLiteral("Wählen Sie die Schüler aus und klicken Sie auf \"Weiter\", um fortzufahren."));
    const QWizardPage* Data = Dialog->page(TBatchCertificateDataDialog::SelectDataPageId);
    EXPECT_EQ(Data->title(), QStringLiteral("Daten auswählen"));
    EXPECT_EQ(Data->subTitle(), QStringLiteral("Wählen Sie die Felder aus und tragen Sie die Werte für die "
                                               "Sammelzuweisung ein. Klicken Sie auf Fertigstellen, um die "
                                               "Sammelzuweisung auszuführen."));
    EXPECT_EQ(Dialog->CountLabel()->text(), QStringLiteral("Anzahl: 30"));
    EXPECT_EQ(Dialog->StudentsGrid()->model()->rowCount(), 30);
    EXPECT_EQ(Dialog->AbschlussdatenGroup()->title(), QStringLiteral("Abschlussdaten"));
    EXPECT_EQ(Dialog->VersetzungsdatenGroup()->title(), QStringLiteral("Versetzungs- und Zeugnisdaten"));
    const QStringList Captions = {
        "Abschluss 1",      "Abschlussart 1",   "Abschlussdatum 1",    "Abschlussnote 1", "Abschluss 2",
        "Abschlussart 2",   "Abschlussdatum 2", "Abschlussnote 2",     "Versetzt",        "Versetzungsart",
        "Zeugniskonferenz", "Zeugnisdatum",     "Leistungsanforderung"};
    // FieldNames and Captions run in parallel. A fresh dialog has each box unticked, its editor
    // disabled and its value null.
    for (int Index = 0; Index < FieldNames.size(); ++Index) {
        const QCheckBox* Check = Dialog->FieldCheck(FieldNames[Index]);
        ASSERT_NE(Check, nullptr) << FieldNames[Index].toStdString();
        EXPECT_EQ(Check->text(), Captions[Index]);
        EXPECT_FALSE(Check->isChecked());
        EXPECT_FALSE(Dialog->FieldEditor(FieldNames[Index])->isEnabled());
        EXPECT_TRUE(KestrelVarIsNull(Dialog->FieldValueEditor(FieldNames[Index])->Value()));
    }
}

TEST_F(TBatchDialogTest, TheClassColumnShowsTheClassToken) {
    const auto Dialog = CreateDialog();
    const QAbstractItemModel& Grid = *Dialog->StudentsGrid()->model();
    const int Column = KestrelFieldColumn(Grid, QStringLiteral("Klasse"));
    ASSERT_GE(Column, 0);
    // The student holds only the id of the class, so the expected token is looked up in the
    // project's classes.
    const TClass* Class = FProject->Classes()->Find(StudentAt(0).ClassId().Value());
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Grid.index(0, Column).data().toString(), Class->Token());
}

// The program's locale is German; the system's (LANG=C.UTF-8 and others) has no say.
TEST_F(TBatchDialogTest, TheBirthDateColumnShowsDatesAsEveryOtherListDoes) {
    const QLocale Old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The guard puts the old default locale back even when an ASSERT leaves the test early;
    // otherwise the German locale would carry over into later tests.
    const auto Restore = qScopeGuard([&] { QLocale::setDefault(Old); });
    // 40476 days counted from 30 December 1899 give 25 October 2010. The date is set before the
    // dialog is created.
    StudentAt(0).Geburtsdatum().SetAsDateTime(40476.0);
    const auto Dialog = CreateDialog();
    const QAbstractItemModel& Grid = *Dialog->StudentsGrid()->model();
    const int Column = KestrelFieldColumn(Grid, QStringLiteral("Geburtsdatum"));
    ASSERT_GE(Column, 0);
    EXPECT_EQ(Grid.index(0, Column).data().toString(), u"25.10.2010");
}

TEST_F(TBatchDialogTest, NextNeedsASelectedStudentAndFinishATickedField) {
    const auto Dialog = CreateDialog();
    Dialog->show();
    QAbstractButton* Next = Dialog->button(QWizard::NextButton);
    // The button follows the selection both ways: enabled by the first selected row, disabled
    // again once the selection is cleared.
    EXPECT_FALSE(Next->isEnabled());
    SelectRows(*Dialog->StudentsGrid(), {3});
    EXPECT_TRUE(Next->isEnabled());
    Dialog->StudentsGrid()->clearSelection();
    EXPECT_FALSE(Next->isEnabled());
    KestrelInput::Click(Dialog->SelectAllButton());
    EXPECT_EQ(Dialog->SelectedStudentIds().size(), 30);
    KestrelInput::Click(Next);
    ASSERT_EQ(Dialog->currentId(), TBatchCertificateDataDialog::SelectDataPageId);
    QAbstractButton* Finish = Dialog->button(QWizard::FinishButton);
    EXPECT_FALSE(Finish->isEnabled());
    // "Any" is not a field but asks whether at least one field is ticked, the same condition that
    // enables the finish button.
    EXPECT_FALSE(Dialog->IsFieldChecked(QStringLiteral("Any")));
    KestrelInput::Click(Dialog->FieldCheck(QStringLiteral("Versetzt")));
    EXPECT_TRUE(Dialog->IsFieldChecked(QStringLiteral("Any")));
    EXPECT_TRUE(Finish->isEnabled());
    KestrelInput::Click(Dialog->FieldCheck(QStringLiteral("Versetzt")));
    EXPECT_FALSE(Finish->isEnabled());
}

TEST_F(TBatchDialogTest, UntickingClearsTheEditorSoTickingAgainStartsEmpty) {
    const auto Dialog = CreateDialog();
    const QString Name = QStringLiteral("Abschluss1Note");
    Tick(*Dialog, Name, 2.5);
    EXPECT_TRUE(Dialog->FieldEditor(Name)->isEnabled());
    // Unticking has two effects, disabling the editor and setting it to null. The 2.5 is therefore
    // gone when the box is ticked again.
    Dialog->FieldCheck(Name)->setChecked(false);
    EXPECT_FALSE(Dialog->FieldEditor(Name)->isEnabled());
    EXPECT_TRUE(KestrelVarIsNull(Dialog->FieldValueEditor(Name)->Value()));
    Dialog->FieldCheck(Name)->setChecked(true);
    EXPECT_TRUE(KestrelVarIsNull(Dialog->FieldValueEditor(Name)->Value()));
}

// Each case: the fields the layout hides; whether each group is shown; whether the dialog offers
// anything.
TEST_F(TBatchDialogTest, TheLayoutDecidesWhichFieldsAndGroupsAreShown) {
    // A group disappears when all its fields are hidden: mid(0, 8) takes the eight Abschluss
    // fields, mid(8) the remaining five. With all thirteen hidden, ConfigureDataPage returns
    // false.
    const struct {
        QStringList Hidden;
        bool Abschlussdaten;
        bool Versetzungsdaten;
        bool Offers;
    } Cases[] = {
        {{}, true, true, true},
        {FieldNames.mid(0, 8), false, true, true},
        {FieldNames.mid(8), true, false, true},
        {FieldNames, false, false, false},
    };
    for (const auto& Case : Cases) {
        for (const QString& Name : FieldNames) {
            // Sets the visibility of all thirteen rows, the shown ones too, so that nothing is
            // left over from the case before.
            LayoutRow(Name).SetVisible(!Case.Hidden.contains(Name));
        }
        TBatchCertificateDataDialog Dialog(*FProject);
        EXPECT_EQ(Dialog.ConfigureDataPage(), Case.Offers) << Case.Hidden.size();
        // isHidden is asked rather than isVisible: the dialog is not shown here, so isVisible
        // would be false for each widget whatever the layout says.
        EXPECT_EQ(!Dialog.AbschlussdatenGroup()->isHidden(), Case.Abschlussdaten);
        EXPECT_EQ(!Dialog.VersetzungsdatenGroup()->isHidden(), Case.Versetzungsdaten);
        for (const QString& Name : FieldNames) {
            EXPECT_EQ(Dialog.FieldCheck(Name)->isHidden(), Case.Hidden.contains(Name)) << Name.toStdString();
            EXPECT_EQ(Dialog.FieldEditor(Name)->isHidden(), Case.Hidden.contains(Name));
        }
    }
}

TEST_F(TBatchDialogTest, AFieldTheLayoutDoesNotLetTheTeacherEditCannotBeTicked) {
    LayoutRow(QStringLiteral("Versetzt")).SetEditable(false);
    const auto Dialog = CreateDialog();
    EXPECT_FALSE(Dialog->FieldCheck(QStringLiteral("Versetzt"))->isEnabled());
    EXPECT_TRUE(Dialog->FieldCheck(QStringLiteral("Zeugnisdatum"))->isEnabled());

    // Nothing editable left: the dialog has nothing to offer.
    for (const QString& Name : FieldNames) {
        LayoutRow(Name).SetEditable(false);
    }
    // A second dialog is needed because the first was configured while only Versetzt was locked.
    TBatchCertificateDataDialog Locked(*FProject);
    EXPECT_FALSE(Locked.ConfigureDataPage());
}

TEST_F(TBatchDialogTest, WithNothingToSetTheRightsMessageIsShownAndNoDialogOpens) {
    for (const QString& Name : FieldNames) {
        LayoutRow(Name).SetVisible(false);
    }
    QString Message;
    // Queued before the call, which does not return until the box is closed. Message is therefore
    // filled by the time it is compared.
    AnswerNextMessageBox(QMessageBox::Ok, &Message);
    EXPECT_FALSE(ShowBatchCertificateDataDialog(FProject.get()));
    EXPECT_EQ(Message, QStringLiteral("Sie besitzen nicht die erforderlichen Rechte auf die Daten, die per "
                                      "Sammelzuweisung gesetzt werden können."));
    EXPECT_FALSE(FProject->Modified());
}

TEST_F(TBatchDialogTest, WithoutAProjectNothingHappens) {
    // No answer is queued, since a null project has to return false without opening a box that
    // would wait for one.
    EXPECT_FALSE(ShowBatchCertificateDataDialog(nullptr));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TBatchDialogTest, FinishingSetsTheTickedFieldsOfTheSelectedStudentsOnly) {
    const auto Dialog = CreateDialog();
    Dialog->show();
    // Taken before the note is set to 2.0, so Before0 holds the old note at index 3. That does no
    // harm, as index 3 is ticked and left out of the comparison below. The 2.0 makes sure there is
    // a note to be cleared.
    const QVariantList Before0 = CertificateData(StudentAt(0));
    const QVariantList Before1 = CertificateData(StudentAt(1));
    StudentAt(0).Abschluss1Note().SetValue(2.0);
    // Leaves row 1 between the two selected rows, so that its student can show that unselected
    // ones stay as they were.
    SelectRows(*Dialog->StudentsGrid(), {2, 0});
    KestrelInput::Click(Dialog->button(QWizard::NextButton));
    const double Date = 46050;  // 2026-01-28
    // A ticked field with a null value is assigned like the others and empties the student's
    // field: the note becomes null, the Versetzungsart an empty string.
    Tick(*Dialog, QStringLiteral("Abschluss1Note"), QVariant());
    Tick(*Dialog, QStringLiteral("Versetzt"), QStringLiteral("N"));
    Tick(*Dialog, QStringLiteral("Zeugnisdatum"), Date);
    Tick(*Dialog, QStringLiteral("Versetzungsart"), QVariant());
    QString Question;
    AnswerNextMessageBox(QMessageBox::No, &Question);
    KestrelInput::Click(Dialog->button(QWizard::FinishButton));
    EXPECT_EQ(Question,
              QStringLiteral("Die Sammelzuweisung wurde erfolgreich beendet.\r\nMöchten Sie weitere "
                             "Sammelzuweisungen durchführen?"));
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    // Counts runs of the assignment and not students: two students were set in one run.
    // AssignToSelectedStudents, in contrast, returns the number of students.
    EXPECT_EQ(Dialog->AssignmentCount(), 1);
    EXPECT_TRUE(FProject->Modified());
    for (const int Index : {0, 2}) {
        const TStudent& Student = StudentAt(Index);
        EXPECT_TRUE(Student.Abschluss1Note().IsNull());
        EXPECT_EQ(Student.Versetzt(), QStringLiteral("N"));
        EXPECT_EQ(Student.Zeugnisdatum().AsDateTime(), Date);
        EXPECT_EQ(Student.Versetzungsart(), QString());
    }
    const QVariantList After0 = CertificateData(StudentAt(0));
    // The nine indexes left after the ticked ones, 3, 8, 9 and 11.
    for (const int Unticked : {0, 1, 2, 4, 5, 6, 7, 10, 12}) {
        EXPECT_EQ(After0[Unticked], Before0[Unticked]) << FieldNames[Unticked].toStdString();
    }
    EXPECT_EQ(CertificateData(StudentAt(1)), Before1);
}

TEST_F(TBatchDialogTest, AnsweringYesReturnsToTheFirstPageWithSelectionAndValuesKept) {
    const auto Dialog = CreateDialog();
    Dialog->show();
    SelectRows(*Dialog->StudentsGrid(), {4});
    KestrelInput::Click(Dialog->button(QWizard::NextButton));
    Tick(*Dialog, QStringLiteral("Versetzt"), QStringLiteral("J"));
    AnswerNextMessageBox(QMessageBox::Yes);
    KestrelInput::Click(Dialog->button(QWizard::FinishButton));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->currentId(), TBatchCertificateDataDialog::SelectStudentsPageId);
    // Going back for another run keeps the selection as well as the ticks and values, so the same
    // values can be given to other students.
    EXPECT_EQ(Dialog->SelectedStudentIds(), QList<QVariant>({StudentAt(4).AlbatrosId().Value()}));
    EXPECT_TRUE(Dialog->IsFieldChecked(QStringLiteral("Versetzt")));
    EXPECT_EQ(Dialog->FieldValueEditor(QStringLiteral("Versetzt"))->Value(), QVariant(QStringLiteral("J")));
    EXPECT_TRUE(Dialog->button(QWizard::CancelButton)->isEnabled());
    EXPECT_EQ(StudentAt(4).Versetzt(), QStringLiteral("J"));
}

TEST_F(TBatchDialogTest, ARowWhoseStudentIsGoneIsSkipped) {
    const auto Dialog = CreateDialog();
    SelectRows(*Dialog->StudentsGrid(), {0, 1});
    // The id is read before Delete, after which the student can no longer be asked. The dialog
    // keeps the row, so its selection still names two students when only one can be found.
    const QVariant GoneId = StudentAt(0).AlbatrosId().Value();
    FProject->Students()->Delete(0);
    ASSERT_FALSE(FProject->Students()->Exists(GoneId));
    Tick(*Dialog, QStringLiteral("Versetzt"), QStringLiteral("N"));
    EXPECT_EQ(Dialog->AssignToSelectedStudents(), 1);
    EXPECT_EQ(StudentAt(0).Versetzt(), QStringLiteral("N"));  // the former second student
}

TEST_F(TBatchDialogTest, ClosingChangesNothing) {
    const QString Before = StudentAt(0).Versetzt();
    // ShowBatchCertificateDataDialog blocks while its dialog is open, so the steps are queued
    // first and run inside its event loop. They go as far as a ticked and filled field, and the
    // cancel button then drops it.
    QTimer::singleShot(0, [] {
        auto* Dialog = dynamic_cast<TBatchCertificateDataDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        SelectRows(*Dialog->StudentsGrid(), {0});
        KestrelInput::Click(Dialog->button(QWizard::NextButton));
        KestrelInput::Click(Dialog->FieldCheck(QStringLiteral("Versetzt")));
        Dialog->FieldValueEditor(QStringLiteral("Versetzt"))->SetValue(QStringLiteral("N"));
        KestrelInput::Click(Dialog->button(QWizard::CancelButton));
    });
    EXPECT_FALSE(ShowBatchCertificateDataDialog(FProject.get()));
    EXPECT_EQ(StudentAt(0).Versetzt(), Before);
    EXPECT_FALSE(FProject->Modified());
}

TEST_F(TBatchDialogTest, TheAssignedValuesAreInTheFileAfterSavingAndReopening) {
    const auto Dialog = CreateDialog();
    Dialog->StudentsGrid()->selectAll();
    Tick(*Dialog, QStringLiteral("Abschluss1Note"), 1.7);
    Tick(*Dialog, QStringLiteral("ZeugniskonferenzAm"), 46040.0);
    Tick(*Dialog, QStringLiteral("Versetzt"), QStringLiteral("J"));
    EXPECT_EQ(Dialog->AssignToSelectedStudents(), 30);

    QTemporaryDir Folder;
    const QString Name = Folder.filePath(QStringLiteral("Batch.qvb7"));
    FProject->SaveFile(Name);
    // The module was created on the project and goes first. Dropping the project before loading
    // ensures that the values below come from the file.
    FreeLookupModule();
    FProject.reset();
    const TKestrelOwned<TMyAlbatrosProject> Reopened = KestrelMakeOwned<TMyAlbatrosProject>();
    Reopened->LoadFile(Name);
    ASSERT_EQ(Reopened->Students()->Count(), 30);
    for (int Index = 0; Index < Reopened->Students()->Count(); ++Index) {
        const TStudent& Student = *Reopened->Students()->Item(Index);
        // 1.7 has no exact binary form, so the note is compared as a float with tolerance. The
        // whole day count 46040.0 can be compared exactly.
        EXPECT_FLOAT_EQ(Student.Abschluss1Note().AsFloat(), 1.7f);
        EXPECT_EQ(Student.ZeugniskonferenzAm().AsDateTime(), 46040.0);
        EXPECT_EQ(Student.Versetzt(), QStringLiteral("J"));
    }
}

TEST_F(TBatchDialogTest, ADateTypedInTheDialogIsTheDateEveryStudentGets) {
    // Each typed date is tried on an empty editor and on one already holding a date, with a new
    // dialog for each combination.
    for (const bool StartsEmpty : {true, false}) {
        for (const TTypedDateCase& Case : TypedDateCases()) {
            const auto Dialog = CreateDialog();
            Dialog->show();
            // Typed keys go to the focused widget, which needs an active window.
            QApplication::setActiveWindow(Dialog.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
            SelectRows(*Dialog->StudentsGrid(), {0, 3});
            Dialog->next();
            const QString Name = QStringLiteral("Zeugnisdatum");
            Dialog->FieldCheck(Name)->setChecked(true);
            auto* Editor = dynamic_cast<TKestrelDateEdit*>(Dialog->FieldEditor(Name));
            ASSERT_NE(Editor, nullptr);
            const QDate Start = StartsEmpty ? QDate() : QDate(2026, 1, 30);
            Editor->SetDateValue(Start);
            const QString Typed = QString::fromUtf8(Case.Typed);
            // Enter finishes the dialog when the date is one, and stays with a refused one.
            bool Asked = false;
            // Whether a box appears is part of what is tested, so AnswerNextMessageBox, which
            // requires one, does not fit. This timer looks every 10 ms, notes a box if there is
            // one and answers No, which closes the dialog.
            QTimer Answer;
            QObject::connect(&Answer, &QTimer::timeout, [&Asked] {
                if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    Asked = true;
                    Box->button(QMessageBox::No)->click();
                }
            });
            Answer.start(10);
            TypeDate(*Editor, Typed, TDateEntry::CtrlA);
            // Leaves the timer several ticks, about five, to meet a box that opens late, before
            // Asked is judged.
            QTest::qWait(50);
            Answer.stop();
            const std::string Where = Typed.toStdString() + (StartsEmpty ? " (leer)" : " (gefüllt)");
            if (Case.Expected.isValid()) {
                EXPECT_TRUE(Asked) << Where;
                EXPECT_EQ(Dialog->result(), QDialog::Accepted) << Where;
                for (const int Index : {0, 3}) {
                    EXPECT_EQ(DayOf(StudentAt(Index).Zeugnisdatum().Value()), Case.Expected) << Where;
                }
            } else {
                EXPECT_FALSE(Asked) << Where;
                EXPECT_TRUE(Dialog->isVisible()) << Where;
                // A refused entry must leave the previous value in place: no date when the editor
                // started empty, otherwise 30 January 2026.
                EXPECT_EQ(DayOf(Editor->Value()), Start) << Where;
                EXPECT_TRUE(Editor->InputRefused()) << Where;
            }
        }
    }
}

// With every field ticked, Tab leads through the data page as it is read: each field's box, then its
// editor, the fields from the top.
TEST_F(TBatchDialogTest, TabLeadsThroughEachFieldsBoxAndEditorInReadingOrder) {
    const auto Dialog = CreateDialog();
    Dialog->show();
    SelectRows(*Dialog->findChild<QTableView*>(), {0});
    Dialog->next();
    QStringList Expected;
    for (const QString& Field : FieldNames) {
        // isVisibleTo leaves out fields the layout hides. The rest are ticked, because a disabled
        // editor takes no part in the tab order, and each adds two entries such as "Versetzt?" and
        // "Versetzt".
        if (Dialog->FieldCheck(Field)->isVisibleTo(Dialog.get())) {
            Dialog->FieldCheck(Field)->setChecked(true);
            Expected << Field + u'?' << Field;
        }
    }
    // Translates a focused widget into the form used in Expected. The focus may sit on a widget
    // inside an editor, so descendants count as the editor itself; a widget outside the fields
    // gives an empty string.
    const auto FieldOf = [&](QWidget* Focused) {
        for (const QString& Field : FieldNames) {
            if (Focused == Dialog->FieldCheck(Field)) {
                return Field + u'?';
            }
            if (Dialog->FieldEditor(Field)->isAncestorOf(Focused) || Focused == Dialog->FieldEditor(Field)) {
                return Field;
            }
        }
        return QString();
    };
    // Starts at the first field's box. With all thirteen fields shown Expected has 26 entries and
    // the number passed is 104.
    const QStringList Chain =
        KestrelTabChain(Dialog->FieldCheck(FieldNames.first()), 4 * Expected.size(), FieldOf);
    EXPECT_EQ(Chain.join(u' ').toStdString(), Expected.join(u' ').toStdString());
}
