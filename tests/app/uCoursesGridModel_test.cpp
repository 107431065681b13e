/*
 * Tests the course grid model over generated sample data, from the column lists up to keyboard
 * entry and screen reader output. The fixture builds a project, its lookup module and a model
 * holding the first student's courses; a second model over a subject shows that both read and
 * write the same course objects. Values travel as grade ids in the edit role and as tokens in the
 * display role, and a write through the model lands in the course and marks the project modified.
 * Columns are built from the project's layout and the lookup module, so both have to exist before
 * a source is set.
 */
#include "uCoursesGridModel.h"
#include "uCourseFields.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "KestrelGridView.h"
#include "KestrelPreferences.h"
#include "mLookup.h"
#include "uCourseGridColumns.h"
#include "uCourses.h"
#include "uGradeInsight.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A generated file with its lookup module; the first student's courses in a model.
class CoursesGridModelTest : public ::testing::Test {
protected:
    // The modified hook is installed after the data is generated, and flag and counter are then
    // cleared, so a test sees just the changes it makes itself.
    void SetUp() override {
        GenerateSampleData(*FProject, 12, 3, 10);
        FProject->SetOnModified([this] { ++FModifiedCount; });
        FProject->SetModified(false);
        // Reset after the flag, so the counter starts at zero even if clearing the flag runs the
        // hook.
        FModifiedCount = 0;
        CreateLookupModule(FProject.get());
        FStudent = FProject->Students()->Item(0);
        FModel.SetSource(KestrelMakeOwned<TStudentCoursesSource>(
                             FProject->CoursesByStudent(FStudent->AlbatrosId().Value())),
                         StudentCourseColumns(*FProject, LookupModule(), false));
        // Fatal, because the next line takes the course of row 0 and the tests work on it.
        ASSERT_GT(FModel.rowCount(), 0);
        FCourse = FModel.Course(0);
    }
    // Runs before the fixture's members are destroyed, so the lookup module goes while its project
    // is still alive.
    void TearDown() override { FreeLookupModule(); }

    // A grade of the catalog that the course does not hold in Note1.
    const TGrade* OtherGrade() const {
        // Takes the first match in catalog order. A cleared Note1 reads as -1, so it rules out no
        // grade with another id. Null means the catalog offers no alternative, which the callers
        // assert against.
        for (int Index = 0; Index < FProject->Noten()->Count(); ++Index) {
            const TGrade* Grade = FProject->Noten()->Item(Index);
            if (Grade->AlbatrosId() != FCourse->Note1Id().AsInt()) {
                return Grade;
            }
        }
        return nullptr;
    }

    // Declared before the model and so destroyed after it: the model's source refers to courses
    // that belong to this project.
    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
    TCoursesGridModel FModel;
    // Student and course are borrowed from the project and valid as long as it lives.
    TStudent* FStudent = nullptr;
    TCourse* FCourse = nullptr;
    int FModifiedCount = 0;
};

// One expected column; Id is its position in the column list and also labels a failure.
struct TColumnCase {
    int Id;
    const char* Name;
    const char* Caption;
    bool Visible;
    bool Editable;
    TKestrelEditorKind Editor;
};

// Positions are used unchecked, so callers assert the size of the list first.
void ExpectColumns(const QList<TKestrelGridColumn>& Columns, std::initializer_list<TColumnCase> Cases) {
    for (const TColumnCase& Case : Cases) {
        const TKestrelGridColumn& Column = Columns.at(Case.Id);
        EXPECT_EQ(Column.Name, QString::fromUtf8(Case.Name)) << Case.Id;
        EXPECT_EQ(Column.Caption, QString::fromUtf8(Case.Caption)) << Case.Id;
        EXPECT_EQ(Column.Visible, Case.Visible) << Case.Id;
        EXPECT_EQ(Column.Editable, Case.Editable) << Case.Id;
        EXPECT_EQ(Column.Editor.Kind, Case.Editor) << Case.Id;
    }
}

}  // namespace

TEST_F(CoursesGridModelTest, StudentColumnsFollowTheLayout) {
    using enum TKestrelEditorKind;
    const QList<TKestrelGridColumn> Columns = StudentCourseColumns(*FProject, LookupModule(), false);
    // Fatal, because the cases below index up to column 32.
    ASSERT_EQ(Columns.size(), 33);
    // The sample layout: "Pos." shown read-only, Note1 editable, Note4 hidden, Endnote1 renamed,
    // Beurteilung editable in the layout yet edited only through its dialog, Merkmal hidden,
    // Zusatznote4 missing from the layout.
    ExpectColumns(Columns, {
                               {0, "col_student_course_name", "Kurs", true, false, ekNone},
                               {1, "col_student_course_token", "Fach", true, false, ekNone},
                               {2, "col_student_course_position", "Pos.", true, false, ekSpin},
                               {3, "col_student_course_faktor", "Faktor", true, false, ekSpin},
                               {4, "col_student_course_unterrichtsart", "Art", true, false, ekLookup},
                               {8, "col_student_course_note1", "Note 1", true, true, ekLookup},
                               {11, "col_student_course_note4", "Note 4", false, true, ekLookup},
                               {13, "col_student_course_endnote1", "Halbjahresnote", true, true, ekLookup},
                               {15, "col_student_course_beurteilung", "Beurteilung", true, false, ekNone},
                               {16, "col_student_course_merkmal", "Merkmal", false, false, ekText},
                               {17, "col_student_course_mahnung", "Mahnung", true, true, ekImageCombo},
                               {23, "col_student_course_zusatzNote4", "Zusatznote4", false, false, ekLookup},
                               {29, "col_student_course_vornoteId", "Vornote", true, false, ekLookup},
                               {30, "col_student_course_vergesseneHA", "Verg. HA", true, true, ekSpin},
                               {32, "col_student_course_schnitt", "Schnitt", true, false, ekNone},
                           });
    // The course name is shown but not offered in the column chooser.
    EXPECT_FALSE(Columns[0].InChooser);
    EXPECT_TRUE(Columns[8].EnterMovesDown);
    // A factor is a float: its spin has decimals.
    EXPECT_EQ(Columns[3].Editor.Decimals, 2);
    EXPECT_EQ(Columns[30].Editor.Maximum, 99999);
    // Checked in one direction only: what the grid lets the user edit, the project must allow. The
    // reverse does not hold, as Beurteilung shows.
    for (const TKestrelGridColumn& Column : Columns) {
        if (Column.Editable) {
            EXPECT_TRUE(FProject->EditableColumn(Column.Name)) << Column.Name.toStdString();
        }
    }

    // With the last argument true the same columns come back, but just three of them are visible.
    const QList<TKestrelGridColumn> Texts = StudentCourseColumns(*FProject, LookupModule(), true);
    QList<int> Shown;
    for (const TKestrelGridColumn& Column : Texts) {
        if (Column.Visible) {
            // The position is the distance from the start of the list. This works because the loop
            // variable refers to the element in place; the third element gives 2.
            Shown << static_cast<int>(&Column - Texts.data());
        }
    }
    EXPECT_EQ(Shown, QList<int>({1, 2, 15}));
}

TEST_F(CoursesGridModelTest, SubjectColumnsFollowTheLayoutWithTypedEditors) {
    using enum TKestrelEditorKind;
    const QList<TKestrelGridColumn> Columns = SubjectCourseColumns(*FProject, LookupModule());
    // Fatal for the same reason: the cases reach column 39.
    ASSERT_EQ(Columns.size(), 40);
    ExpectColumns(Columns,
                  {
                      {1, "col_subject_course_class_gradetype", "Beurteilungsart", false, false, ekNone},
                      {4, "col_subject_course_student_birthday", "Geburtsdatum", true, false, ekNone},
                      {5, "col_course_subject_personalnr", "Personalnr.", false, false, ekNone},
                      {8, "col_subject_course_position", "Position", true, false, ekSpin},
                      {12, "col_subject_course_schwerpunkt", "Schwerpunkt", false, false, ekNone},
                      {14, "col_subject_course_note1", "Note 1", true, true, ekLookup},
                      {21, "col_subject_course_beurteilung", "Beurteilung", true, false, ekNone},
                      {36, "col_subject_course_vergesseneHA", "Verg. HA", true, true, ekSpin},
                      {38, "col_subject_course_class_gradetype_text", "Beurteilungsart", true, false, ekNone},
                      {39, "col_subject_course_schnitt", "Schnitt", true, false, ekNone},
                  });
    // Two columns share the caption "Beurteilungsart". Column 1 is hidden and kept out of the
    // chooser, so the user meets column 38, which has the text.
    EXPECT_FALSE(Columns[1].InChooser);
    // The birthday is typed as a date rather than as text.
    EXPECT_EQ(Columns[4].ValueType, TKestrelValueType::vtDate);
}

TEST_F(CoursesGridModelTest, ReadsAndWritesTheCoursesThroughTheSource) {
    const int Note1 = FModel.ColumnByName(u"col_student_course_note1"_s);
    const QModelIndex Cell = FModel.index(0, Note1);
    // The edit role gives the stored grade id, not the token the user sees.
    EXPECT_EQ(Cell.data(Qt::EditRole), FCourse->Note1Id().Value());
    EXPECT_TRUE(FModel.flags(Cell) & Qt::ItemIsEditable);
    // Column 15 is Beurteilung, which stays read-only in the grid.
    EXPECT_FALSE(FModel.flags(FModel.index(0, 15)) & Qt::ItemIsEditable);
    // The header's user role carries the internal column name, while the display role carries the
    // caption.
    EXPECT_EQ(FModel.headerData(Note1, Qt::Horizontal, Qt::UserRole),
              QVariant(u"col_student_course_note1"_s));
    // Compares addresses: the helper must return the model's own column entry, not a copy.
    EXPECT_EQ(KestrelGridColumnOf(&FModel, Note1), &FModel.Columns()[Note1]);

    const TGrade* Grade = OtherGrade();
    ASSERT_NE(Grade, nullptr);
    EXPECT_TRUE(FModel.setData(Cell, Grade->AlbatrosId()));
    EXPECT_EQ(FCourse->Note1Id().AsInt(), Grade->AlbatrosId());
    // Shown by its token, whatever the grade filter lets the drop-down offer.
    LookupModule()->SetGradesFilter([](const TKestrelMemRecord&) { return false; });
    // The filter refuses every grade, so a display text looked up through the filtered list would
    // come out empty here.
    LookupModule()->SetGradesFiltered(true);
    EXPECT_EQ(Cell.data(Qt::DisplayRole), QVariant(Grade->Token()));
    EXPECT_TRUE(FProject->Modified());
    // At least one, since a single write may notify more than once.
    EXPECT_GE(FModifiedCount, 1);

    // An invalid variant clears the field. The cell then shows an empty string, while the field
    // itself is null.
    EXPECT_TRUE(FModel.setData(Cell, QVariant()));
    EXPECT_TRUE(FCourse->Note1Id().IsNull());
    EXPECT_EQ(Cell.data(Qt::DisplayRole), QVariant(QString()));
}

TEST_F(CoursesGridModelTest, RefusesAValueTheFieldCannotHold) {
    const QModelIndex Forgotten = FModel.index(0, 30);
    // Written to the field directly, past the model, to have a known value that the refused write
    // must leave alone.
    FCourse->VergesseneHA().SetAsInt(3);
    // "abc" is no number, so the write reports failure and the 3 stays.
    EXPECT_FALSE(FModel.setData(Forgotten, u"abc"_s));
    EXPECT_EQ(FCourse->VergesseneHA().AsInt(), 3);
    // A proper number still goes through the same cell, so the refusal above concerns the value
    // and not the column.
    EXPECT_TRUE(FModel.setData(Forgotten, 4));
    EXPECT_EQ(Forgotten.data(Qt::DisplayRole), QVariant(u"4"_s));
}

TEST_F(CoursesGridModelTest, AGradeChosenByKeyboardReachesTheCourseAndEnterMovesDown) {
    TKestrelGridView Grid;
    Grid.setModel(&FModel);
    Grid.resize(1200, 500);
    Grid.show();
    Grid.setFocus();
    const int Note1 = FModel.ColumnByName(u"col_student_course_note1"_s);
    const TGrade* Grade = OtherGrade();
    ASSERT_NE(Grade, nullptr);
    // Makes the cell current, so the key presses that follow go to it.
    KestrelInput::ClickCell(Grid, FModel.index(0, Note1));
    // Typing the token opens the editor and picks the grade.
    QTest::keyClicks(&Grid, Grade->Token().left(1));
    // The editor exists only after the first character. It is a child of the viewport, and the
    // rest of the token is typed into it directly.
    auto* Editor = Grid.viewport()->findChild<TKestrelLookupEdit*>();
    ASSERT_NE(Editor, nullptr);
    QTest::keyClicks(Editor, Grade->Token().mid(1));
    // Already stored before Return is pressed: picking the grade writes it at once, and Return
    // just closes the editor and moves on.
    EXPECT_EQ(FCourse->Note1Id().AsInt(), Grade->AlbatrosId());
    EXPECT_TRUE(FProject->Modified());
    QTest::keyClick(Editor, Qt::Key_Return);
    QApplication::processEvents();
    // Closed editors are deleted later, and processing events alone does not carry that out here.
    // Without this line the search below could find the old editor instead of the new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With a single course there is no row below, so the current cell stays where it is.
    EXPECT_EQ(Grid.currentIndex(), FModel.index(FModel.rowCount() > 1 ? 1 : 0, Note1));

    // Delete in the cell's editor clears the grade.
    KestrelInput::ClickCell(Grid, FModel.index(0, Note1));
    QTest::keyClick(&Grid, Qt::Key_F2);
    Editor = Grid.viewport()->findChild<TKestrelLookupEdit*>();
    ASSERT_NE(Editor, nullptr);
    QTest::keyClick(Editor, Qt::Key_Delete);
    EXPECT_TRUE(FCourse->Note1Id().IsNull());
    // A null field reads as -1 when taken as a number, so code reading it that way must not take
    // -1 for a grade.
    EXPECT_EQ(FCourse->Note1Id().AsInt(), -1);
}

TEST_F(CoursesGridModelTest, TheSubjectGridEditsTheSameCourseTheStudentGridShows) {
    const QVariant Subject = FCourse->SubjectId().Value();
    TCoursesGridModel Subjects;
    Subjects.SetSource(KestrelMakeOwned<TSubjectCoursesSource>(FProject->CoursesBySubject(Subject)),
                       SubjectCourseColumns(*FProject, LookupModule()));
    // The rows of the subject are in another order than the student's, so the shared course is
    // searched by its address; -1 means not found.
    int Row = -1;
    for (int Index = 0; Index < Subjects.rowCount(); ++Index) {
        if (Subjects.Course(Index) == FCourse) {
            Row = Index;
        }
    }
    ASSERT_GE(Row, 0);
    // Shows that the row found belongs to the fixture's student, since the subject grid lists
    // other students too.
    EXPECT_EQ(Subjects.index(Row, suiNachname).data(), QVariant(FStudent->Nachname()));
    const TGrade* Grade = OtherGrade();
    ASSERT_NE(Grade, nullptr);
    // The two grids number their columns differently: Note 1 is column 8 for the student and 14
    // for the subject. SubjectItem turns the one number into the other.
    EXPECT_TRUE(Subjects.setData(Subjects.index(Row, SubjectItem(sciNote1)), Grade->AlbatrosId()));
    // The first model was not told about the write; it shows the new grade because it reads the
    // shared course when asked.
    EXPECT_EQ(FModel.index(0, 8).data(Qt::EditRole), QVariant(Grade->AlbatrosId()));
    EXPECT_EQ(FModel.index(0, sciNote1).data(), Subjects.index(Row, SubjectItem(sciNote1)).data());
}

TEST_F(CoursesGridModelTest, ColumnsOutlivingTheirLookupModuleShowAndOfferNothing) {
    // Gives the cell a grade to show, so the empty text below comes from the lookup module being
    // gone and not from an empty field.
    FCourse->Note1Id().SetAsInt(FProject->Noten()->Item(0)->AlbatrosId());
    // Freed while the model still holds its columns. TearDown frees it again after this test, so
    // the call has to bear being repeated.
    FreeLookupModule();
    EXPECT_EQ(FModel.index(0, 8).data(), QVariant(QString()));
    QWidget Parent;
    auto* Editor =
        dynamic_cast<TKestrelLookupEdit*>(KestrelCreateEditor(FModel.Columns()[8].Editor, &Parent));
    ASSERT_NE(Editor, nullptr);
    // The editor is still created, with an empty list.
    EXPECT_EQ(Editor->count(), 0);
}

namespace {

// The first student's courses again, after giving the first course one grade of its class's kind
// and no final grade; returns that grade.
const TGrade* PrepareSuggestion(TMyAlbatrosProject& AProject, TCourse& ACourse) {
    const TGradeTypes Kind = CourseGradeType(AProject, ACourse);
    // Aims at 11 for classes graded by points and at 2 for the others. The result can be null, in
    // which case the course is left without any of the five grades.
    const TGrade* Grade = NearestGrade(*AProject.Noten(), Kind, Kind == TGradeTypes::gtPoints ? 11.0 : 2.0);
    TMyAlbatrosInteger* Notes[] = {&ACourse.Note1Id(), &ACourse.Note2Id(), &ACourse.Note3Id(),
                                   &ACourse.Note4Id(), &ACourse.Note5Id()};
    // All five are emptied, so the mean rests on Note1 alone. One grade near 2 gives a mean equal
    // to its own value, and the suggested final grade is that same grade.
    for (TMyAlbatrosInteger* Note : Notes) {
        Note->SetNull();
    }
    if (Grade != nullptr) {
        ACourse.Note1Id().SetAsInt(Grade->AlbatrosId());
    }
    // A final grade already entered would suppress the suggestion.
    ACourse.Endnote1Id().SetNull();
    return Grade;
}

}  // namespace

TEST_F(CoursesGridModelTest, TheMeanColumnShowsEachCoursesMeanAndIsNeverWritten) {
    const int Mean = FModel.ColumnByName(u"col_student_course_schnitt"_s);
    ASSERT_EQ(Mean, 32);
    // Counts the courses that have a mean, because the comparisons below would also hold if none
    // had.
    int WithMean = 0;
    for (int Row = 0; Row < FModel.rowCount(); ++Row) {
        const TGradeInsight Insight = CourseGradeInsight(*FProject, *FModel.Course(Row));
        const QModelIndex Cell = FModel.index(Row, Mean);
        WithMean += Insight.HasMean() ? 1 : 0;
        // Without a mean the edit role is an invalid variant, not zero, so a missing mean cannot
        // be taken for a number.
        EXPECT_EQ(Cell.data(Qt::EditRole), Insight.HasMean() ? QVariant(Insight.Mean()) : QVariant());
        EXPECT_EQ(Cell.data(Qt::DisplayRole), QVariant(Insight.MeanText()));
        EXPECT_EQ(Cell.data(Qt::ToolTipRole), QVariant(Insight.Explanation()));
        EXPECT_FALSE(FModel.flags(Cell) & Qt::ItemIsEditable);
        // Refused even though 2.0 would be a plausible mean: the column is computed and has no
        // field behind it.
        EXPECT_FALSE(FModel.setData(Cell, 2.0));
    }
    EXPECT_GT(WithMean, 0);
    // Neither reading the means nor the refused writes may touch the project.
    EXPECT_EQ(FModifiedCount, 0);

    // The subjects grid answers the same mean for the same course.
    TCoursesGridModel Subjects;
    Subjects.SetSource(
        KestrelMakeOwned<TSubjectCoursesSource>(FProject->CoursesBySubject(FCourse->SubjectId().Value())),
        SubjectCourseColumns(*FProject, LookupModule()));
    for (int Row = 0; Row < Subjects.rowCount(); ++Row) {
        if (Subjects.Course(Row) == FCourse) {
            // suiCount serves as the column number of the mean in the subject grid.
            EXPECT_EQ(Subjects.index(Row, suiCount).data(Qt::DisplayRole), FModel.index(0, Mean).data());
        }
    }
}

TEST_F(CoursesGridModelTest, TheSuggestionIsShownButOnlyCtrlEnterStoresIt) {
    const TGrade* Grade = PrepareSuggestion(*FProject, *FCourse);
    // Comes before the null check, since a class graded by texts has no grade to suggest and is
    // skipped rather than failed.
    if (CourseGradeType(*FProject, *FCourse) == TGradeTypes::gtFill) {
        GTEST_SKIP() << "the sample's first student is graded by texts";
    }
    ASSERT_NE(Grade, nullptr);
    // The preparation changed the course, so flag and counter are cleared again before anything is
    // measured.
    FProject->SetModified(false);
    FModifiedCount = 0;
    const int Final = FModel.ColumnByName(u"col_student_course_endnote1"_s);
    const QModelIndex Cell = FModel.index(0, Final);
    // The suggestion has a role of its own and is given as a grade id, like a stored value.
    EXPECT_EQ(Cell.data(KestrelGridSuggestionRole), QVariant(Grade->AlbatrosId()));
    // Neither the shown nor the exported text holds it.
    EXPECT_EQ(Cell.data(Qt::DisplayRole), QVariant(QString()));
    // Only the beginning is compared, as the tooltip goes on after the token.
    EXPECT_TRUE(Cell.data(Qt::ToolTipRole).toString().startsWith(u"Vorschlag: "_s + Grade->Token()));

    TKestrelGridView Grid;
    Grid.setModel(&FModel);
    Grid.setItemDelegate(new TKestrelGridDelegate(&Grid));
    Grid.resize(1400, 400);
    Grid.show();
    Grid.setFocus();
    // Draws the grid once with the suggestion in it; the zero counts below then also show that
    // drawing stores nothing.
    Grid.grab();
    // Keys other than Ctrl+Enter, and a refusing editing hook, store nothing.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> OtherKeys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                   {Qt::Key_Delete, Qt::NoModifier},
                                                                   {Qt::Key_Return, Qt::ShiftModifier},
                                                                   {Qt::Key_Return, Qt::AltModifier}};
    for (const auto& [Key, Modifiers] : OtherKeys) {
        // Clicked anew for each key, because a key may move the current cell or open an editor.
        KestrelInput::ClickCell(Grid, Cell);
        QTest::keyClick(&Grid, Key, Modifiers);
        // Escape leaves an editor the key has opened without storing, so the next round starts
        // from a closed one.
        if (Grid.IsEditing()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        EXPECT_TRUE(FCourse->Endnote1Id().IsNull()) << Key;
        EXPECT_EQ(FModifiedCount, 0) << Key << " " << Modifiers;
    }
    // The hook refuses editing, and Ctrl+Enter has to obey it like any other way of entering a
    // value.
    Grid.SetOnEditing([](const QModelIndex&) { return false; });
    KestrelInput::ClickCell(Grid, Cell);
    QTest::keyClick(&Grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(FCourse->Endnote1Id().IsNull());
    EXPECT_EQ(FModifiedCount, 0);
    EXPECT_FALSE(FProject->Modified());

    // An empty function removes the hook again.
    Grid.SetOnEditing({});
    KestrelInput::ClickCell(Grid, Cell);
    // The keypad's Enter is a key of its own, distinct from the Return pressed above, and has to
    // store the suggestion too.
    QTest::keyClick(&Grid, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(FCourse->Endnote1Id().AsInt(), Grade->AlbatrosId());
    EXPECT_TRUE(FProject->Modified());
    // Once the final grade is stored there is nothing left to suggest, and the cell shows the
    // token as its regular text.
    EXPECT_TRUE(KestrelVarIsNull(Cell.data(KestrelGridSuggestionRole)));
    EXPECT_EQ(Cell.data(Qt::DisplayRole), QVariant(Grade->Token()));
}

TEST_F(CoursesGridModelTest, NoSuggestionWhereTheLayoutForbidsEditingTheFinalGrade) {
    PrepareSuggestion(*FProject, *FCourse);
    // Columns take over the layout when they are built, so the model needs a new set below before
    // this change shows.
    FProject->Options()->Columns()->Find(u"Endnote1"_s)->SetEditable(false);
    FModel.SetSource(
        KestrelMakeOwned<TStudentCoursesSource>(FProject->CoursesByStudent(FStudent->AlbatrosId().Value())),
        StudentCourseColumns(*FProject, LookupModule(), false));
    const QModelIndex Cell = FModel.index(0, FModel.ColumnByName(u"col_student_course_endnote1"_s));
    EXPECT_TRUE(KestrelVarIsNull(Cell.data(KestrelGridSuggestionRole)));
    // With no suggestion the cell has no tooltip at all, not an empty one.
    EXPECT_FALSE(Cell.data(Qt::ToolTipRole).isValid());
}

TEST_F(CoursesGridModelTest, ALayoutStoredBeforeTheMeanColumnExistedStillRestores) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    TKestrelXMLPreferences Preferences(Folder.filePath(u"prefs.xml"_s), true);
    const QString Key = u"Software\\Test\\StudentsView"_s;
    QList<TKestrelGridColumn> Older = StudentCourseColumns(*FProject, LookupModule(), false);
    // The mean is the last column, number 32, so dropping it leaves the list as it was without it.
    Older.removeLast();
    TCoursesGridModel OlderModel;
    OlderModel.SetSource(
        KestrelMakeOwned<TStudentCoursesSource>(FProject->CoursesByStudent(FStudent->AlbatrosId().Value())),
        Older);
    TKestrelGridView Stored;
    Stored.setObjectName(u"AchievementsGridView"_s);
    Stored.setModel(&OlderModel);
    // An unusual width that the second grid can only have from the stored layout.
    Stored.setColumnWidth(8, 133);
    Stored.StoreLayout(Preferences, Key);

    TKestrelGridView Restored;
    // Same object name and key as the first grid, so it stands for that grid in a later run.
    Restored.setObjectName(u"AchievementsGridView"_s);
    Restored.setModel(&FModel);
    ASSERT_TRUE(Restored.RestoreLayout(Preferences, Key));
    EXPECT_EQ(Restored.columnWidth(8), 133);
    // The stored layout says nothing about column 32. It must still be visible and have a width,
    // or the new column would be lost to users with older settings.
    EXPECT_FALSE(Restored.isColumnHidden(32));
    EXPECT_GT(Restored.columnWidth(32), 0);
}

// What a screen reader hears of a cell, through the grid's accessibility interface: "row – column:
// value", "leer" for an empty cell, and a description saying read-only, the suggestion or the mean.
TEST_F(CoursesGridModelTest, AScreenReaderHearsEachCellWithItsRowColumnAndMeaning) {
    const TGrade* Grade = PrepareSuggestion(*FProject, *FCourse);
    if (CourseGradeType(*FProject, *FCourse) == TGradeTypes::gtFill || Grade == nullptr) {
        GTEST_SKIP() << "the sample's first student is graded by texts";
    }
    // The subject's token becomes the name of the row, which the expected cell names and the row
    // headers start from.
    FModel.SetRowNameColumns({sciSubjectToken});
    TKestrelGridView Grid;
    Grid.setModel(&FModel);
    Grid.show();
    QAccessibleTableInterface* Table = QAccessible::queryAccessibleInterface(&Grid)->tableInterface();
    ASSERT_NE(Table, nullptr);
    const QString Subject = FModel.index(0, sciSubjectToken).data().toString();
    ASSERT_FALSE(Subject.isEmpty());
    const auto Caption = [&](int Column) { return FModel.headerData(Column, Qt::Horizontal).toString(); };
    const int Note1 = FModel.ColumnByName(u"col_student_course_note1"_s);
    const int Note2 = FModel.ColumnByName(u"col_student_course_note2"_s);
    const int Final = FModel.ColumnByName(u"col_student_course_endnote1"_s);
    const int Mean = FModel.ColumnByName(u"col_student_course_schnitt"_s);
    // The empty description expected for Note1 holds only for an editable cell; a read-only one
    // would say so.
    ASSERT_TRUE(FModel.flags(FModel.index(0, Note1)) & Qt::ItemIsEditable);
    const TGradeInsight Insight = CourseGradeInsight(*FProject, *FCourse);
    // With a subject "M" and a grade "2", the first name reads "M – Note 1: 2". An empty
    // description means nothing at all is said; any other is compared by its beginning.
    const struct {
        int Column;
        QString Name;
        QString Description;
    } Cases[] = {
        {Note1, Subject + u" – "_s + Caption(Note1) + u": "_s + Grade->Token(), {}},
        {Note2, Subject + u" – "_s + Caption(Note2) + u": leer"_s, {}},
        {Final, Subject + u" – "_s + Caption(Final) + u": leer"_s,
         u"Vorschlag: "_s + Grade->Token() + u" (Strg+Eingabe übernimmt ihn)"_s},
        // The mean is read-only and says how it was computed.
        {Mean, Subject + u" – "_s + Caption(Mean) + u": "_s + Insight.MeanText(),
         u"schreibgeschützt, Schnitt aus den Noten 1-5: "_s + Insight.Terms[0].Field + u": "_s +
             Grade->Token()},
        {0, Subject + u" – "_s + Caption(0) + u": "_s + FModel.index(0, 0).data().toString(),
         u"schreibgeschützt"_s},
    };
    for (const auto& Case : Cases) {
        QAccessibleInterface* Cell = Table->cellAt(0, Case.Column);
        ASSERT_NE(Cell, nullptr) << Case.Column;
        EXPECT_EQ(Cell->role(), QAccessible::Cell);
        EXPECT_EQ(Cell->text(QAccessible::Name).toStdString(), Case.Name.toStdString());
        const QString Description = Cell->text(QAccessible::Description);
        // Every text starts with an empty one, so an empty expectation needs its own test for
        // emptiness.
        EXPECT_TRUE(Case.Description.isEmpty() ? Description.isEmpty()
                                               : Description.startsWith(Case.Description))
            << Description.toStdString();
        // The column's header is exposed as such, with the caption.
        // Qt makes the header cells anew on each call and registers them nowhere: handing them to its
        // cache lets it free them with the table.
        const auto Owned = [](const QList<QAccessibleInterface*>& Cells) {
            for (QAccessibleInterface* Header : Cells) {
                // Asking for an id is what enters the interface into the cache.
                QAccessible::uniqueId(Header);
            }
            return Cells;
        };
        const auto Headers = Owned(Cell->tableCellInterface()->columnHeaderCells());
        ASSERT_EQ(Headers.size(), 1);
        EXPECT_EQ(Headers[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(Headers[0]->text(QAccessible::Name), Caption(Case.Column));
        const auto RowHeaders = Owned(Cell->tableCellInterface()->rowHeaderCells());
        ASSERT_EQ(RowHeaders.size(), 1);
        EXPECT_EQ(RowHeaders[0]->role(), QAccessible::RowHeader);
        EXPECT_EQ(RowHeaders[0]->text(QAccessible::Name), Subject);
    }
    // The cell's editor is named by its column and says whose cell it edits; so does its list.
    Grid.setItemDelegate(new TKestrelGridDelegate(&Grid));
    // Set after the table checks, which do not depend on this delegate; the editor checks do.
    Grid.setFocus();
    KestrelInput::ClickCell(Grid, FModel.index(0, Note1));
    QTest::keyClick(&Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid.IsEditing());
    // The view returns the open editor as the widget of its cell, here a combo box.
    auto* Editor = qobject_cast<QComboBox*>(Grid.indexWidget(FModel.index(0, Note1)));
    ASSERT_NE(Editor, nullptr);
    // The editor repeats the full name of the cell as its description, so the listener knows whose
    // grade is being changed.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Editor)->text(QAccessible::Description), Cases[0].Name);
    EXPECT_EQ(Editor->accessibleName(), Caption(Note1));
    Editor->showPopup();
    EXPECT_EQ(Editor->view()->accessibleName(), Caption(Note1));
    Editor->hidePopup();
    // Closes the editor without a change before the editing hook is altered.
    QTest::keyClick(Editor, Qt::Key_Escape);
    // A cell the view's editing hook refuses is read-only as well.
    FModel.SetCellEditable([](const QModelIndex&) { return false; });
    // The cell is fetched anew and now says it is read-only, though its column is still editable.
    EXPECT_EQ(Table->cellAt(0, Note1)->text(QAccessible::Description), u"schreibgeschützt"_s);
}
