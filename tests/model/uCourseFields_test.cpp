#include "uCourseFields.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fields the grids show, each with its layout row, in a layout that has a row for every one of
// them: the layout matcher also accepts prefixes, so a column name could find a neighbour's row.
TEST(uCourseFields, EachGridColumnFindsTheLayoutRowOfItsOwnField) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    TColumns& Columns = *Project->Options()->Columns();
    Columns.Clear();
    for (const TCourseField* Field : CourseGridFields()) {
        Columns.AddColumn(QString(Field->LayoutName), QString(Field->LayoutName), true, true, true, {});
    }
    for (const TCourseField* Field : CourseGridFields()) {
        SCOPED_TRACE(QString(Field->LayoutName).toStdString());
        const TColumn* Row = Columns.Find(QString(Field->ColumnName));
        ASSERT_NE(Row, nullptr);
        EXPECT_EQ(Row->Fieldname(), QString(Field->LayoutName));
        EXPECT_EQ(CourseFieldByLayoutName(QString(Field->LayoutName)), Field);
    }
}

// The XML and JSON readers find a field by its name, the grids by its item: neither may repeat, and
// each kind has the member it is stored in.
TEST(uCourseFields, NamesAndItemsAreUniqueAndEachFieldHasItsMember) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    QSet<QString> Names;
    QSet<int> Items;
    for (const TCourseField& Field : TCourseFields::Fields) {
        const QString Name = Field.FileName.toString();
        SCOPED_TRACE(Name.toStdString());
        EXPECT_FALSE(Names.contains(Name.toCaseFolded()));
        Names.insert(Name.toCaseFolded());
        if (Field.Item != sciNone) {
            EXPECT_FALSE(Items.contains(Field.Item));
            Items.insert(Field.Item);
            EXPECT_EQ(CourseFieldOfItem(Field.Item), &Field);
        }
        const int Members = (Field.Integer != nullptr) + (Field.Float != nullptr) + (Field.Text != nullptr) +
                            (Field.Student != nullptr);
        EXPECT_EQ(Members, 1);
        const bool Number =
            Field.Kind == TCourseFieldKind::cfkNumber || Field.Kind == TCourseFieldKind::cfkCount ||
            Field.Kind == TCourseFieldKind::cfkReminder || Field.Kind == TCourseFieldKind::cfkGrade;
        const bool Text = Field.Kind == TCourseFieldKind::cfkText || Field.Kind == TCourseFieldKind::cfkToken;
        EXPECT_EQ(Field.Integer != nullptr, Number);
        EXPECT_EQ(Field.Text != nullptr, Text);
        // A token's catalog is one the project has, for the checks and the lookup lists.
        if (Field.Kind == TCourseFieldKind::cfkToken) {
            EXPECT_NE(TLookupTables::Catalog(*Project, Field.Catalog), nullptr);
        }
    }
    EXPECT_EQ(CourseFieldOfItem(sciName), nullptr);
    EXPECT_EQ(CourseFieldOfItem(sciCount), nullptr);
    EXPECT_EQ(CourseGridFields().size(), static_cast<size_t>(sciCount - sciPosition));
}

// A grid cell refuses what its field cannot hold and leaves read-only fields alone.
TEST(uCourseFields, StoringKeepsToTheFieldsKind) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    TCourse& Course = *Project->Courses()->Item(0);
    const struct {
        TStudentCourseItem Item;
        QVariant Value;
        QVariant Stored;
    } Cases[] = {
        {sciNote1, 3, 3},
        {sciNote1, QVariant(), QVariant()},
        {sciFaktor, 1.5, 1.5},
        {sciMerkmal, u"m"_s, u"m"_s},
        {sciMerkmal, QVariant(), u""_s},
        {sciSchwerpunkt, u"s"_s, QVariant(Course.Schwerpunkt())},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Item);
        StoreCourseField(Course, *CourseFieldOfItem(Case.Item), Case.Value);
        EXPECT_EQ(CourseFieldValue(Course, *CourseFieldOfItem(Case.Item)), Case.Stored);
    }
    Course.Note2Id().SetAsInt(4);
    EXPECT_THROW(StoreCourseField(Course, *CourseFieldOfItem(sciNote2), u"gut"_s), EConvertError);
    EXPECT_EQ(Course.Note2Id().AsInt(), 4);
    EXPECT_THROW(StoreCourseField(Course, *CourseFieldOfItem(sciFaktor), u"x"_s), EConvertError);
}

}  // namespace
