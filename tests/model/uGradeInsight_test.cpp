/*
 * Checks the mean and the suggested grade worked out from a course's five grades, the text that
 * explains them, and the distribution of grades over a group. The tests share one catalog that
 * mixes marks, points, a fill-in text and a grade without a value, so that each can show which
 * entries are counted and which are passed over. A table of cases covers weights, gaps and ties,
 * each case on a project built afresh.
 */
#include "uGradeInsight.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace ProjectTest;

constexpr int32_t ValueClass = 7;
constexpr int32_t PointsClass = 8;
constexpr int32_t TextClass = 9;
constexpr int32_t NoClass = -1;
constexpr int32_t Fill = 200;
constexpr int32_t NotRated = 201;
// Moves the points to the numbers 100 to 115, clear of the marks and of 200 and 201; Points(11) is
// 111.
constexpr int32_t Points(int32_t P) {
    return 100 + P;
}

// Grades 1 to 6, a "2-" at 2.3, fifteen points, a fill-in text and a grade without a value.
TProject MakeCatalogProject() {
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    TGrades& Grades = *Project->Noten();
    for (int Value = 1; Value <= 6; ++Value) {
        Grades.AddNote(Value, QString::number(Value), {}, static_cast<float>(Value), TGradeTypes::gtValue);
    }
    // Number and value differ on purpose: grade 10 has the value 2.3, so using the number in place
    // of the value would show in the results.
    Grades.AddNote(10, QStringLiteral("2-"), {}, 2.3f, TGradeTypes::gtValue);
    for (int P = 0; P <= 15; ++P) {
        Grades.AddNote(Points(P), QString::number(P) + QStringLiteral("P"), {}, static_cast<float>(P),
                       TGradeTypes::gtPoints);
    }
    // Has a value of 3.0 although it is a text, so the tests can tell that it is left out because
    // of its kind and not for want of a number.
    Grades.AddNote(Fill, QStringLiteral("tg"), QStringLiteral("teilgenommen"), 3.0f, TGradeTypes::gtFill);
    Grades.AddNote(NotRated, QStringLiteral("nb"), QStringLiteral("nicht beurteilt"), -1.0f,
                   TGradeTypes::gtValue);
    Project->Classes()->AddClass(ValueClass, QStringLiteral("7a"), TGradeTypes::gtValue);
    Project->Classes()->AddClass(PointsClass, QStringLiteral("Q1"), TGradeTypes::gtPoints);
    Project->Classes()->AddClass(TextClass, QStringLiteral("1a"), TGradeTypes::gtFill);
    return Project;
}

struct TMeanCase {
    const char* Name;
    int32_t ClassId;
    float Faktor;                  // negative: not set
    std::array<int32_t, 5> Notes;  // -1: no grade
    std::optional<double> Mean;
    const char* Suggestion;  // empty: none
};

// clang-format off
const TMeanCase MeanCases[] = {
    {"EqualWeights", ValueClass, -1, {1, 2, 3, -1, -1}, 2.0, "2"},
    {"MissingGradesAnywhere", ValueClass, -1, {-1, 4, -1, -1, 5}, 4.5, "5"},
    {"NoGrades", ValueClass, -1, {-1, -1, -1, -1, -1}, std::nullopt, ""},
    {"FillInDoesNotCount", ValueClass, -1, {Fill, 2, Fill, -1, -1}, 2.0, "2"},
    {"ValuelessDoesNotCount", ValueClass, -1, {NotRated, 3, -1, -1, -1}, 3.0, "3"},
    {"OnlyFillIn", ValueClass, -1, {Fill, Fill, -1, -1, -1}, std::nullopt, ""},
    {"UnknownGradeNumber", ValueClass, -1, {999, 1, -1, -1, -1}, 1.0, "1"},
    {"FaktorWeightsEveryGrade", ValueClass, 2.5f, {4, 5, -1, -1, -1}, 4.5, "5"},
    {"ZeroFaktorCountsAsUnset", ValueClass, 0, {4, 5, -1, -1, -1}, 4.5, "5"},
    {"NearestIsNotRoundedMean", ValueClass, -1, {2, 2, 3, -1, -1}, 7.0 / 3.0, "2-"},
    {"TieTakesHigherValue", ValueClass, -1, {1, 2, -1, -1, -1}, 1.5, "2"},
    {"PointsClass", PointsClass, -1, {Points(11), Points(12), Points(14), -1, -1}, 37.0 / 3.0, "12P"},
    {"PointsTieTakesHigher", PointsClass, -1, {Points(12), Points(13), -1, -1, -1}, 12.5, "13P"},
    {"PointsClassIgnoresGrades", PointsClass, -1, {2, Points(9), -1, -1, -1}, 9.0, "9P"},
    {"ValueClassIgnoresPoints", ValueClass, -1, {Points(9), 4, -1, -1, -1}, 4.0, "4"},
    {"TextClassHasNoMean", TextClass, -1, {1, 2, -1, -1, -1}, std::nullopt, ""},
    {"NoClassMeansGrades", NoClass, -1, {5, 6, Points(3), -1, -1}, 5.5, "6"},
};
// clang-format on

class GradeMean : public testing::TestWithParam<TMeanCase> {};

TEST_P(GradeMean, MeanAndSuggestion) {
    const TMeanCase& Case = GetParam();
    TProject Project = MakeCatalogProject();
    TStudent* Student = AddStudent(*Project, 1, QStringLiteral("Anna"));
    Student->ClassId().SetAsInt(Case.ClassId);
    TCourse* Course = AddCourse(*Project, Student, 1, 30, QStringLiteral("D"));
    // A negative Faktor leaves the field untouched, while 0 is really written, so that unset and
    // zero are tested apart.
    if (Case.Faktor >= 0) {
        Course->Faktor().SetAsFloat(Case.Faktor);
    }
    TMyAlbatrosInteger* Notes[] = {&Course->Note1Id(), &Course->Note2Id(), &Course->Note3Id(),
                                   &Course->Note4Id(), &Course->Note5Id()};
    for (int I = 0; I < 5; ++I) {
        Notes[I]->SetAsInt(Case.Notes[static_cast<size_t>(I)]);
    }

    const TGradeInsight Insight = CourseGradeInsight(*Project, *Course);

    // Must hold before the mean is read, as a case without a mean has no number to compare.
    ASSERT_EQ(Insight.HasMean(), Case.Mean.has_value());
    if (Case.Mean) {
        EXPECT_NEAR(Insight.Mean(), *Case.Mean, 1e-5);
    }
    EXPECT_EQ(Insight.Suggestion ? Insight.Suggestion->Token() : QString(),
              QString::fromUtf8(Case.Suggestion));
}

// The case's name becomes part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Courses, GradeMean, testing::ValuesIn(MeanCases),
                         [](const testing::TestParamInfo<TMeanCase>& Info) { return Info.param.Name; });

TEST(GradeMeanExplanation, NamesGradesWeightsMeanAndSuggestion) {
    TProject Project = MakeCatalogProject();
    TStudent* Student = AddStudent(*Project, 1, QStringLiteral("Anna"));
    Student->ClassId().SetAsInt(ValueClass);
    TCourse* Course = AddCourse(*Project, Student, 1, 30, QStringLiteral("D"));
    Course->Faktor().SetAsFloat(1.5f);
    Course->Note1Id().SetAsInt(10);
    Course->Note3Id().SetAsInt(Fill);
    Course->Note4Id().SetAsInt(3);
    // Named as the grid's header names the field.
    Project->Options()->Columns()->AddColumn(u"Note4"_s, u"Note 4"_s, true, true, true, {});
    Project->Options()->Columns()->Find(u"Note4"_s)->SetCustomname(u"Klausur"_s);

    const TGradeInsight Insight = CourseGradeInsight(*Project, *Course);

    // (2.3 + 3) / 2 is 2.65, as both weights are 1.5. It lies 0.35 from either grade, so the
    // higher value 3 is suggested. The fill-in text in Note3 gets no line, and Note1, which has no
    // column here, appears under its field name.
    EXPECT_EQ(Insight.MeanText(), QStringLiteral("2,65"));
    EXPECT_EQ(Insight.Explanation(), QStringLiteral("Schnitt aus den Noten 1-5:\n"
                                                    "Note1: 2- (Wert 2,3, Gewicht 1,5)\n"
                                                    "Klausur: 3 (Wert 3, Gewicht 1,5)\n"
                                                    "Schnitt: 2,65\n"
                                                    "Vorschlag: 3"));
    EXPECT_EQ(TGradeInsight().Explanation(), QStringLiteral("Noch keine Noten mit Zahlenwert"));
    EXPECT_EQ(TGradeInsight().MeanText(), QString());
}

TEST(NearestGrade, EmptyCatalogOrNoEntryOfTheKindGivesNone) {
    TProject Project = MakeCatalogProject();
    EXPECT_EQ(NearestGrade(*KestrelMakeOwned<TMyAlbatrosProject>()->Noten(), TGradeTypes::gtValue, 2.0),
              nullptr);
    EXPECT_EQ(NearestGrade(*Project->Noten(), TGradeTypes::gtFill, 3.0), nullptr);
    // The grade without a value is stored with -1, which would be nearer to -7 than 1 is. The
    // result 1 shows that it is not considered.
    EXPECT_EQ(NearestGrade(*Project->Noten(), TGradeTypes::gtValue, -7.0)->Token(), QStringLiteral("1"));
}

}  // namespace

namespace {

TEST(GradeDistribution, CountsEveryGivenEntryAndWeighsTheMean) {
    TProject Project = MakeCatalogProject();
    // Each pair is a grade's number and its weight. The weight enters the mean but not the count:
    // the 6 with weight 3 is one entry.
    const TGradeDistribution Distribution =
        GradeDistribution(*Project->Noten(), {{1, 1}, {2, 1}, {2, 1}, {Fill, 1}, {-1, 1}, {999, 1}, {6, 3}});
    // Grades 1 to 6 and "2-" as bars, the fill-in text, an empty cell and an unknown number not.
    EXPECT_EQ(Distribution.Total, 5);
    QStringList Tokens;
    QList<int> Counts;
    for (const TGradeBar& Bar : Distribution.Bars) {
        Tokens << Bar.Grade->Token();
        Counts << Bar.Count;
    }
    // Bars follow the catalog's order and include marks nobody got, with a count of 0. The points,
    // of which none was given, have no bars.
    EXPECT_EQ(Tokens,
              QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"2-"_s, u"tg"_s, u"nb"_s}));
    EXPECT_EQ(Counts, QList<int>({1, 2, 0, 0, 0, 1, 0, 1, 0}));
    ASSERT_TRUE(Distribution.HasMean);
    // The weights 1, 1, 1 and 3 add up to 6, giving 23 / 6, about 3.83; the fill-in text is
    // counted in Total but not here.
    EXPECT_NEAR(Distribution.Mean, (1.0 + 2 + 2 + 6 * 3) / 6.0, 1e-9);
}

TEST(GradeDistribution, MixedNumericKindsHaveNoMeanAndNothingGivenHasNoBars) {
    TProject Project = MakeCatalogProject();
    // Marks and points run on different scales, so a mean over both would say nothing.
    EXPECT_FALSE(GradeDistribution(*Project->Noten(), {{1, 1}, {Points(12), 1}}).HasMean);
    const TGradeDistribution Empty = GradeDistribution(*Project->Noten(), {{-1, 1}});
    EXPECT_TRUE(Empty.Bars.isEmpty());
    EXPECT_FALSE(Empty.HasMean);
    EXPECT_EQ(Empty.Total, 0);
}

}  // namespace
