// The course grids' data sources: which course field each item number reads and writes.

#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace ProjectTest;

namespace {

using TFieldOf = std::function<QVariant(const TCourse&)>;

// The fields of the course's own columns in student grid order (items 1 to 31).
const std::vector<TFieldOf>& CourseFields() {
    // Entry Item - 1 belongs to student grid item Item. The subject grid shows the same fields
    // from entry 1 on, shifted by six items, so the order serves both tests. Texts are wrapped in
    // a QVariant and numbers come from Value(), which lets callers tell the two by type.
    static const std::vector<TFieldOf> Fields = {
        [](const TCourse& C) { return QVariant(C.SubjectToken()); },
        [](const TCourse& C) { return C.Position().Value(); },
        [](const TCourse& C) { return C.Faktor().Value(); },
        [](const TCourse& C) { return QVariant(C.Unterrichtsart()); },
        [](const TCourse& C) { return QVariant(C.Fachstatus()); },
        [](const TCourse& C) { return QVariant(C.Schwerpunkt()); },
        [](const TCourse& C) { return QVariant(C.Niveau()); },
        [](const TCourse& C) { return C.Note1Id().Value(); },
        [](const TCourse& C) { return C.Note2Id().Value(); },
        [](const TCourse& C) { return C.Note3Id().Value(); },
        [](const TCourse& C) { return C.Note4Id().Value(); },
        [](const TCourse& C) { return C.Note5Id().Value(); },
        [](const TCourse& C) { return C.Endnote1Id().Value(); },
        [](const TCourse& C) { return C.Endnote2Id().Value(); },
        [](const TCourse& C) { return QVariant(C.Beurteilung()); },
        [](const TCourse& C) { return QVariant(C.Merkmal()); },
        [](const TCourse& C) { return C.Mahnung().Value(); },
        [](const TCourse& C) { return QVariant(C.Tutor()); },
        [](const TCourse& C) { return QVariant(C.Fachlehrer()); },
        [](const TCourse& C) { return C.ZusatzNote1Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote2Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote3Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote4Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote5Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote6Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote7Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote8Id().Value(); },
        [](const TCourse& C) { return C.ZusatzNote9Id().Value(); },
        [](const TCourse& C) { return C.VornoteId().Value(); },
        [](const TCourse& C) { return C.VergesseneHA().Value(); },
        [](const TCourse& C) { return C.VergesseneAM().Value(); },
    };
    return Fields;
}

// Student grid items that are read-only: the name, Schwerpunkt, Tutor, Fachlehrer.
bool StudentItemWritable(int Item) {
    // The subject grid tests pass Item - 6, so its items 12, 24 and 25 land on 6, 18 and 19 here.
    return Item != 0 && Item != 6 && Item != 18 && Item != 19;
}

// A distinct value for each course field: texts "T<item>", numbers 100 + item.
QVariant SampleValue(int Item) {
    // An empty course is enough, because a text field yields a QString variant even when empty.
    // Item must lie between 1 and 31, or the index leaves the table. Item 5 gives "T5" and item 17
    // gives 117.
    const QVariant Current = CourseFields()[static_cast<size_t>(Item - 1)](TCourse());
    return Current.typeId() == QMetaType::QString ? QVariant(u"T%1"_s.arg(Item)) : QVariant(100 + Item);
}

class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type gtPoints is what the subject grid later shows as "Punkte" in item 38.
        FProject->Classes()->AddClass(8, u"8b"_s, TGradeTypes::gtPoints);
        FStudent = FProject->Students()->Item(0);
        FStudent->ClassId().SetAsInt(8);
        FStudent->SetPersonalnummer(u"P-17"_s);
        FStudent->Geburtsdatum().SetAsDateTime(40000.0);
        FCourse = FProject->Courses()->Item(0);
        FCourse->SetUnterrichtsart(u"GK"_s);
        // The token "D" is lowered because the kind is GK, and the number 2 is appended, which
        // gives "d2".
        FCourse->KursNr().SetAsInt(2);
        for (int Item = 1; Item <= 31; ++Item) {
            if (Item != 1 && Item != 4) {  // the token and kind make the course name "d2"
                SetField(Item, SampleValue(Item));
            }
        }
        // The writes above may have marked the project as modified. Tests that look at the flag
        // need it to start as false.
        FProject->SetModified(false);
    }

    // Stores through the student grid, which writes every field but the read-only ones.
    void SetField(int Item, const QVariant& Value) {
        // The source needs no list here, since SetValue works on the course it is handed.
        TStudentCoursesSource Writer(nullptr);
        Writer.SetValue(FCourse, Item, Value);
        // The grid ignores values for read-only items, so those three texts are set on the course
        // directly.
        if (!StudentItemWritable(Item)) {
            if (Item == 6) {
                FCourse->SetSchwerpunkt(Value.toString());
            } else if (Item == 18) {
                FCourse->SetTutor(Value.toString());
            } else if (Item == 19) {
                FCourse->SetFachlehrer(Value.toString());
            }
        }
    }

    TProject FProject = MakeProject();
    TStudent* FStudent = nullptr;
    TCourse* FCourse = nullptr;
};

}  // namespace

TEST_F(DataSourceTest, TheStudentGridReadsAndWritesEachItemsField) {
    TStudentCoursesSource Source(FProject->CoursesByStudent(100));
    // Both the student's and the subject's list hold two courses, with FCourse as the first row.
    ASSERT_EQ(Source.RecordCount(), 2);
    ASSERT_EQ(Source.RecordHandle(0), FCourse);
    EXPECT_EQ(Source.GetValue(FCourse, 0), QVariant(u"d2"_s));
    for (int Item = 1; Item <= 31; ++Item) {
        SCOPED_TRACE(Item);
        const TFieldOf& Field = CourseFields()[static_cast<size_t>(Item - 1)];
        EXPECT_EQ(Source.GetValue(FCourse, Item), Field(*FCourse));
        const QVariant Before = Field(*FCourse);
        // "neu" and 7 differ from all values stored in SetUp, so a write that has no effect cannot
        // pass unnoticed.
        const QVariant Written = Before.typeId() == QMetaType::QString ? QVariant(u"neu"_s) : QVariant(7);
        // Reset inside the loop so that each item has to raise the flag by itself.
        FProject->SetModified(false);
        Source.SetValue(FCourse, Item, Written);
        EXPECT_TRUE(FProject->Modified());  // whether or not the item is writable
        EXPECT_EQ(Field(*FCourse), StudentItemWritable(Item) ? Written : Before);
    }
    // -1 and 32 lie just outside the items 0 to 31. This grid answers with an invalid variant,
    // where the subject grid throws.
    for (const int Unknown : {-1, 32, 1000}) {
        EXPECT_FALSE(Source.GetValue(FCourse, Unknown).isValid());
        FProject->SetModified(false);
        Source.SetValue(FCourse, Unknown, 5);
        EXPECT_TRUE(FProject->Modified());
    }
}

TEST_F(DataSourceTest, TheSubjectGridAddsTheStudentAndClassColumns) {
    TSubjectCoursesSource Source(FProject->CoursesBySubject(30));
    ASSERT_EQ(Source.RecordCount(), 2);
    // The values come from several objects: the name and the token "D" from the course, 40000.0
    // and "P-17" from the student, "8b" from the student's class.
    const QVariant Expected[] = {u"d2"_s, 1, u"Müßig"_s, u"Anna"_s, 40000.0, u"P-17"_s, u"8b"_s, u"D"_s};
    for (int Item = 0; Item < 8; ++Item) {
        SCOPED_TRACE(Item);
        EXPECT_EQ(Source.GetValue(FCourse, Item), Expected[Item]);
        // These eight items are read-only. The text "x" is dropped without an error even where the
        // item shows a number.
        Source.SetValue(FCourse, Item, u"x"_s);
        EXPECT_EQ(Source.GetValue(FCourse, Item), Expected[Item]);
    }
    EXPECT_EQ(Source.GetValue(FCourse, 38), QVariant(u"Punkte"_s));
    for (int Item = 8; Item <= 37; ++Item) {
        SCOPED_TRACE(Item);
        // Item 8 reads entry 1, Position, and item 37 reads entry 30, VergesseneAM. Entry 0, the
        // token, is already shown as item 7.
        const TFieldOf& Field = CourseFields()[static_cast<size_t>(Item - 7)];
        EXPECT_EQ(Source.GetValue(FCourse, Item), Field(*FCourse));
        const QVariant Before = Field(*FCourse);
        const QVariant Written = Before.typeId() == QMetaType::QString ? QVariant(u"neu"_s) : QVariant(7);
        Source.SetValue(FCourse, Item, Written);
        EXPECT_EQ(Field(*FCourse), StudentItemWritable(Item - 6) ? Written : Before);
    }
}

TEST_F(DataSourceTest, TheSubjectGridRaisesForAnUnknownItemAndWritesNothingThere) {
    TSubjectCoursesSource Source(FProject->CoursesBySubject(30));
    for (const int Unknown : {39, -1}) {
        try {
            Source.GetValue(FCourse, Unknown);
            // Reached only if GetValue returned normally.
            FAIL() << Unknown;
        } catch (const EMyAlbatrosError& Error) {
            EXPECT_EQ(Error.Message(), u"%1 not found"_s.arg(Unknown));
        }
        FProject->SetModified(false);
        // Unlike reading, writing to an unknown item does not throw, yet it still marks the
        // project as modified.
        Source.SetValue(FCourse, Unknown, 1);
        EXPECT_TRUE(FProject->Modified());
    }
}

TEST_F(DataSourceTest, ACourseWithoutStudentOrClassShowsEmptyCells) {
    TSubjectCoursesSource Source(FProject->CoursesBySubject(30));
    // The row is fetched before the data changes below, and both courses stay usable as records
    // afterwards.
    TCourse* OleCourse = Source.RecordHandle(1);
    FProject->Students()->Item(1)->ClassId().SetAsInt(99);  // a class the file does not have
    FCourse->SetStudent(nullptr);
    for (const int Item : {1, 2, 3, 4, 5, 6, 38}) {
        SCOPED_TRACE(Item);
        EXPECT_TRUE(Source.GetValue(FCourse, Item).isNull());
    }
    // Items 1, 6 and 38 depend on the class and go empty when its number finds nothing. The
    // student's own cells, such as the first name, still show.
    for (const int Item : {1, 6, 38}) {
        EXPECT_TRUE(Source.GetValue(OleCourse, Item).isNull());
    }
    EXPECT_EQ(Source.GetValue(OleCourse, 3), QVariant(u"Ole"_s));
    EXPECT_EQ(Source.GetValue(FCourse, 0), QVariant(u"d2"_s));
}

TEST_F(DataSourceTest, ClearedCellsStoreNullOrAnEmptyText) {
    TStudentCoursesSource Source(FProject->CoursesByStudent(100));
    // These are Faktor, Note1Id, Endnote1Id and VergesseneHA, all numbers. A null variant is
    // stored as null, which AsInt reports as -1.
    for (const int Item : {3, 8, 13, 30}) {
        Source.SetValue(FCourse, Item, QVariant());
        EXPECT_TRUE(Source.GetValue(FCourse, Item).isNull()) << Item;
    }
    EXPECT_EQ(FCourse->Note1Id().AsInt(), -1);
    // These are text fields. A cleared one reads back as an empty string rather than as a null
    // variant.
    for (const int Item : {4, 5, 7, 15}) {
        Source.SetValue(FCourse, Item, QVariant());
        EXPECT_EQ(Source.GetValue(FCourse, Item), QVariant(QString())) << Item;
    }
    EXPECT_TRUE(FProject->Modified());
}

TEST_F(DataSourceTest, ANumberFieldRefusesTextThatIsNoNumber) {
    TSubjectCoursesSource Source(FProject->CoursesBySubject(30));
    struct TCase {
        int Item;
        QString Text;
        QString Message;
    };
    // Items 36, 14 and 9 are VergesseneHA, Note1Id and Faktor. "1x" shows that a leading digit is
    // not enough, and the message names the expected kind of number.
    const TCase Cases[] = {
        {36, u"abc"_s, u"'abc' ist kein gültiger Integerwert"_s},
        {14, u"1x"_s, u"'1x' ist kein gültiger Integerwert"_s},
        {9, u"viel"_s, u"'viel' ist kein gültiger Gleitkommawert"_s},
    };
    for (const TCase& Case : Cases) {
        const QVariant Before = Source.GetValue(FCourse, Case.Item);
        try {
            Source.SetValue(FCourse, Case.Item, Case.Text);
            FAIL() << Case.Item;
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.Message(), Case.Message);
        }
        EXPECT_EQ(Source.GetValue(FCourse, Case.Item), Before);
    }
    // The conversion throws before the project is marked, so a refused text leaves both the value
    // and the flag untouched.
    EXPECT_FALSE(FProject->Modified());
    // Blanks around a number are accepted.
    Source.SetValue(FCourse, 36, u" 4 "_s);
    EXPECT_EQ(FCourse->VergesseneHA().AsInt(), 4);
}

// A plain TEST with its own suite name, since GoogleTest does not allow TEST and TEST_F to share
// one suite.
TEST(DataSource, ASourceWithoutListOrCoursesHasNoRows) {
    TProject Project = MakeProject();
    TStudentCoursesSource Empty(nullptr);
    EXPECT_EQ(Empty.RecordCount(), 0);
    EXPECT_EQ(Empty.RecordHandle(0), nullptr);
    // With no rows the record handle is null, so reading and writing have to accept a null course.
    EXPECT_TRUE(Empty.GetValue(nullptr, 1).isNull());
    Empty.SetValue(nullptr, 1, u"x"_s);
    // No course has this subject number, so the list exists but is empty. An index of -1 then
    // gives a null handle as well.
    TSubjectCoursesSource NoCourses(Project->CoursesBySubject(12345));
    EXPECT_EQ(NoCourses.RecordCount(), 0);
    EXPECT_EQ(NoCourses.RecordHandle(-1), nullptr);
    EXPECT_TRUE(NoCourses.GetValue(nullptr, 2).isNull());
}
