// The Populate operations that fill the views' memory tables from the teacher data.

#include "KestrelMemTable.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace ProjectTest;

namespace {

// Gathers one field over the whole table in record order, so a single list comparison checks the
// number of rows, their order and their values together. An empty table gives an empty list, and a
// null field shows up as an invalid QVariant.
QVariantList Column(const TKestrelMemTable& Table, QAnyStringView Field) {
    QVariantList Values;
    for (int RecNo = 0; RecNo < Table.RecordCount(); ++RecNo) {
        Values.append(Table.Value(RecNo, Field));
    }
    return Values;
}

// The fields are added in the order of the list. Every test calls this before the table is opened
// or populated.
void DefineFields(TKestrelMemTable& Table,
                  std::initializer_list<std::pair<QString, TKestrelFieldType>> Fields) {
    for (const auto& [Name, Type] : Fields) {
        Table.AddField(Name, Type);
    }
}

}  // namespace

TEST(Populate, SubjectsHaveOneRowPerSubjectInOrderOfFirstAppearance) {
    TProject Project = MakeProject();
    TStudent* Anna = Project->Students()->Item(0);
    AddCourse(*Project, Anna, 4, 31, u"Mathe"_s);  // the first token of a subject stays
    AddCourse(*Project, Anna, 5, -1, u"AG"_s);     // a course without subject number has its own row
    AddCourse(*Project, Anna, 6, -1, u"AG2"_s);
    TKestrelMemTable Subjects;
    DefineFields(Subjects,
                 {{u"ID"_s, TKestrelFieldType::ftInteger}, {u"Token"_s, TKestrelFieldType::ftString}});
    Subjects.Open();
    // This row must be gone afterwards: the project's operation replaces what the table holds.
    Subjects.Append({{u"ID", 99}, {u"Token", u"alt"_s}});

    Project->PopulateSubjects(Subjects);
    // Both courses with subject number -1 share one row, whose ID is null rather than -1. Its
    // token is AG, from the first of them, and AG2 is dropped in the same way as Mathe is for
    // subject 31.
    EXPECT_EQ(Column(Subjects, u"ID"), (QVariantList{30, 31, QVariant()}));
    EXPECT_EQ(Column(Subjects, u"Token"), (QVariantList{u"D"_s, u"M"_s, u"AG"_s}));

    // The course list's own operation adds to what the table holds.
    Project->Courses()->PopulateSubjects(Subjects);
    // Subjects 30, 31 and the null one already have rows, so a second pass adds none.
    EXPECT_EQ(Subjects.RecordCount(), 3);
    // Closing and reopening empties the table, so the next pass meets only the row appended by
    // hand.
    Subjects.Close();
    Subjects.Open();
    // Subject 31 is taken by this row, so it keeps the token "vorher" and its first place; only D
    // and AG are added behind it.
    Subjects.Append({{u"ID", 31}, {u"Token", u"vorher"_s}});
    Project->Courses()->PopulateSubjects(Subjects);
    EXPECT_EQ(Column(Subjects, u"Token"), (QVariantList{u"vorher"_s, u"D"_s, u"AG"_s}));
}

TEST(Populate, StudentsListEveryStudentWithNullsForUnknownValues) {
    TProject Project = MakeProject();
    TStudent* Anna = Project->Students()->Item(0);
    Anna->ClassId().SetAsInt(7);
    double Birthday = 0.0;
    // An assertion, because with a failed encoding the comparison below would run against a
    // meaningless date.
    ASSERT_TRUE(KestrelTryEncodeDate(2012, 3, 4, Birthday));
    Anna->Geburtsdatum().SetAsDateTime(Birthday);
    TKestrelMemTable Students;
    DefineFields(Students, {{u"ID"_s, TKestrelFieldType::ftInteger},
                            {u"Vorname"_s, TKestrelFieldType::ftString},
                            {u"Nachname"_s, TKestrelFieldType::ftString},
                            {u"Geburtsdatum"_s, TKestrelFieldType::ftDateTime},
                            {u"Klasse"_s, TKestrelFieldType::ftInteger}});
    Students.Open();
    // A leftover row that Populate has to remove, since only 100 and 101 are expected.
    Students.Append({{u"ID", 1}});

    Project->Students()->Populate(Students);
    EXPECT_EQ(Column(Students, u"ID"), (QVariantList{100, 101}));
    EXPECT_EQ(Column(Students, u"Vorname"), (QVariantList{u"Anna"_s, u"Ole"_s}));
    EXPECT_EQ(Column(Students, u"Nachname"), (QVariantList{u"Müßig"_s, u"Müßig"_s}));
    // Ole was given neither birthday nor class here; both must arrive as null, not as 0, which
    // would read as a real date or class number.
    EXPECT_EQ(Column(Students, u"Geburtsdatum"), (QVariantList{Birthday, QVariant()}));
    EXPECT_EQ(Column(Students, u"Klasse"), (QVariantList{7, QVariant()}));
}

TEST(Populate, CatalogsAndCommentsKeepTheirWholeTexts) {
    TProject Project = MakeProject();
    // 400 characters, but 800 bytes in UTF-8, so a cut by either measure would show in the
    // comparison.
    const QString Long = QString(400, u'ä');
    Project->Zeugnisbeurteilungen()->AddCatalog(u"T1"_s, Long);
    // The comment's ID is not passed in, so the pointer is kept to read the expected value from
    // the object itself.
    TCertificateComment* Comment =
        Project->CertificateComments()->AddCertificateComment(u"B1"_s, Long, u"Merkmal9"_s, 3);
    TKestrelMemTable Catalog;
    DefineFields(Catalog, {{u"Token"_s, TKestrelFieldType::ftString},
                           {u"Description"_s, TKestrelFieldType::ftString}});
    Catalog.Open();
    Project->Zeugnisbeurteilungen()->Populate(Catalog);
    EXPECT_EQ(Column(Catalog, u"Token"), (QVariantList{u"T1"_s}));
    EXPECT_EQ(Column(Catalog, u"Description"), (QVariantList{Long}));

    // The comment number fits a GUID field and the text field of the students view alike.
    for (const TKestrelFieldType IdType : {TKestrelFieldType::ftGuid, TKestrelFieldType::ftString}) {
        TKestrelMemTable Comments;
        DefineFields(Comments, {{u"ID"_s, IdType},
                                {u"Token"_s, TKestrelFieldType::ftString},
                                {u"Attribute"_s, TKestrelFieldType::ftString},
                                {u"Position"_s, TKestrelFieldType::ftSmallint},
                                {u"Description"_s, TKestrelFieldType::ftMemo}});
        // Unlike the catalog table above, this one was never opened: Populate has to open it,
        // which the next line checks.
        Project->CertificateComments()->Populate(Comments);
        EXPECT_TRUE(Comments.Active());
        EXPECT_EQ(Column(Comments, u"ID"), (QVariantList{Comment->ID().ToString()}));
        EXPECT_EQ(Column(Comments, u"Attribute"), (QVariantList{u"Merkmal9"_s}));
        EXPECT_EQ(Column(Comments, u"Position"), (QVariantList{3}));
        EXPECT_EQ(Column(Comments, u"Description"), (QVariantList{Long}));
    }
}

TEST(Populate, GradesFollowTheGradeTypeFilter) {
    TProject Project = MakeProject();
    Project->Noten()->AddNote(15, u"15"_s, u"fünfzehn Punkte"_s, 15.0f, TGradeTypes::gtPoints);
    Project->Noten()->AddNote(90, u"-"_s, u"ohne Note"_s, -1.0f, TGradeTypes::gtFill);
    TKestrelMemTable Grades;
    DefineFields(Grades, {{u"ID"_s, TKestrelFieldType::ftInteger},
                          {u"Token"_s, TKestrelFieldType::ftString},
                          {u"Description"_s, TKestrelFieldType::ftString},
                          {u"GradeValue"_s, TKestrelFieldType::ftFloat},
                          {u"GradeType"_s, TKestrelFieldType::ftSmallint}});
    struct TCase {
        QList<TGradeTypes> Filter;
        QVariantList Ids;
    };
    // An empty filter lets every grade through. The last case names gtFill before gtValue, yet 90
    // stays last: rows follow the order of the grade list, not that of the filter.
    const TCase Cases[] = {
        {{}, {1, 2, 15, 90}},
        {{TGradeTypes::gtPoints}, {15}},
        {{TGradeTypes::gtFill, TGradeTypes::gtValue}, {1, 2, 90}},
    };
    for (const TCase& Case : Cases) {
        // The same table serves all cases without being cleared, so each call must replace the
        // rows of the one before: four, then one, then three.
        Project->Noten()->Populate(Grades, Case.Filter);
        EXPECT_EQ(Column(Grades, u"ID"), Case.Ids);
    }
    // Leaving out the filter works like an empty one: all four grades return after the narrower
    // last case.
    Project->Noten()->Populate(Grades);
    EXPECT_EQ(Column(Grades, u"Token"), (QVariantList{u"1"_s, u"2+"_s, u"15"_s, u"-"_s}));
    // The grade is held as a float, and 1.7f widened to double is about 1.70000005, not 1.7. The
    // expected value is therefore widened in the same way.
    EXPECT_EQ(Column(Grades, u"GradeValue")[1].toDouble(), static_cast<double>(1.7f));
    // The type is stored as the number of the enum value: 0 for the two gtValue grades, 1 for
    // gtPoints, 2 for gtFill.
    EXPECT_EQ(Column(Grades, u"GradeType"), (QVariantList{0, 0, 1, 2}));
}
