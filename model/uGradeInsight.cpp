/*
 * Turns a course's grade numbers into a weighted mean with an explanation and a suggested catalog
 * entry, and counts how often each entry occurs in a set of samples. CourseGradeInsight settles
 * the grade kind first, collects the numeric grades of that kind as terms and passes their
 * unrounded mean to NearestGrade. The texts are built from those terms on request, so they follow
 * later changes to the list. Results point into the project's catalog instead of copying its
 * entries, so they must not outlive it.
 */
#include "uGradeInsight.h"

#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uMyAlbatrosConsts.h"
#include "uProject.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

// Differences below this are rounding noise of the file's single-precision values.
constexpr double Tolerance = 1e-4;

// Six significant digits hide the noise of a widened float: 1.7f becomes about 1.70000005 as a
// double and still prints as "1,7".
QString CompactNumberText(double AValue) {
    return QString::number(AValue, 'g', 6).replace(u'.', u',');
}

// Zero counts as a value; a negative number marks an entry that has none. Passing the grade's own
// type as AKind reduces the test to "not a fill-in text and not negative".
bool HasNumericValue(const TGrade& AGrade, TGradeTypes AKind) {
    return AGrade.GradeType() == AKind && AGrade.GradeType() != TGradeTypes::gtFill &&
           AGrade.GradeValue() >= 0.0f;
}

// A null, zero or negative Faktor gives 1, so the sum of weights stays positive and Mean can
// divide by it.
double CourseWeight(const TCourse& ACourse) {
    const TMyAlbatrosFloat& Faktor = ACourse.Faktor();
    return !Faktor.IsNull() && Faktor.AsFloat() > 0.0f ? static_cast<double>(Faktor.AsFloat()) : 1.0;
}

// The caption the layout gives the field, as the grid's header shows it.
QString FieldCaption(const TMyAlbatrosProject& AProject, QLatin1StringView AField) {
    const QString Field(AField);
    const TColumns* Columns = AProject.Options() ? AProject.Options()->Columns() : nullptr;
    const TColumn* Column = Columns ? Columns->Find(Field) : nullptr;
    return Column != nullptr && !Column->Customname().isEmpty() ? Column->Customname() : Field;
}

}  // namespace

// Grades 2 and 3 with Faktor 2 give (4 + 6) / (2 + 2) = 2.5. The 0.0 returned without weights is
// no grade, so ask HasMean first.
double TGradeInsight::Mean() const {
    double Sum = 0;
    double Weights = 0;
    for (const TGradeMeanTerm& Term : Terms) {
        Sum += Term.Value * Term.Weight;
        Weights += Term.Weight;
    }
    return Weights > 0 ? Sum / Weights : 0.0;
}

QString TGradeInsight::MeanText() const {
    return HasMean() ? GradeNumberText(Mean()) : QString();
}

QString TGradeInsight::Explanation() const {
    using namespace uMyAlbatrosConsts;
    if (!HasMean()) {
        return LoadResString(SGradeMeanNone);
    }
    QString Text = LoadResString(SGradeMeanHeading);
    for (const TGradeMeanTerm& Term : Terms) {
        Text +=
            u'\n' + FormatResString(SGradeMeanTerm, {Term.Field, Term.Token, CompactNumberText(Term.Value),
                                                     CompactNumberText(Term.Weight)});
    }
    Text += u'\n' + FormatResString(SGradeMeanResult, {MeanText()});
    if (Suggestion != nullptr) {
        Text += u'\n' + FormatResString(SGradeMeanSuggestion, {Suggestion->Token()});
    }
    return Text;
}

TGradeTypes CourseGradeType(const TMyAlbatrosProject& AProject, const TCourse& ACourse) {
    const TStudent* Student = ACourse.Student();
    const TClass* Class = Student != nullptr && AProject.Classes() != nullptr
                              ? AProject.Classes()->Find(Student->ClassId().Value())
                              : nullptr;
    return Class != nullptr ? Class->GradeType() : TGradeTypes::gtValue;
}

TGradeInsight CourseGradeInsight(const TMyAlbatrosProject& AProject, const TCourse& ACourse) {
    TGradeInsight Insight;
    Insight.GradeType = CourseGradeType(AProject, ACourse);
    const TGrades* Grades = AProject.Noten();
    // The kind is already set here, so callers get it even when no terms follow.
    if (Grades == nullptr || Insight.GradeType == TGradeTypes::gtFill) {
        return Insight;
    }
    const double Weight = CourseWeight(ACourse);
    for (const TCourseField& Field : TCourseFields::Fields) {
        if (!Field.Has(cffInMean)) {
            continue;
        }
        const TMyAlbatrosInteger& Id = ACourse.*Field.Integer;
        const TGrade* Grade = Id.IsNull() ? nullptr : Grades->Find(Id.AsInt());
        // A grade of another kind is left out, since its values belong to a different scale.
        if (Grade != nullptr && HasNumericValue(*Grade, Insight.GradeType)) {
            Insight.Terms.append({FieldCaption(AProject, Field.LayoutName), Grade->Token(),
                                  static_cast<double>(Grade->GradeValue()), Weight});
        }
    }
    if (Insight.HasMean()) {
        Insight.Suggestion = NearestGrade(*Grades, Insight.GradeType, Insight.Mean());
    }
    return Insight;
}

// One pass in catalog order: with entries 2 and 3 and a mean of 2.5, 2 is taken first, then 3
// replaces it because the distances tie and its value is higher. An equal value passes neither
// test, which keeps the earlier entry.
const TGrade* NearestGrade(const TGrades& AGrades, TGradeTypes AKind, double AMean) {
    const TGrade* Best = nullptr;
    double BestDistance = 0;
    for (int Index = 0; Index < AGrades.Count(); ++Index) {
        const TGrade* Grade = AGrades.Item(Index);
        if (Grade == nullptr || !HasNumericValue(*Grade, AKind)) {
            continue;
        }
        const double Distance = std::abs(static_cast<double>(Grade->GradeValue()) - AMean);
        // The margin keeps rounding noise from deciding a tie; such near-equal distances are left
        // to TieHigher.
        const bool Closer = Best == nullptr || Distance < BestDistance - Tolerance;
        const bool TieHigher = Best != nullptr && std::abs(Distance - BestDistance) <= Tolerance &&
                               Grade->GradeValue() > Best->GradeValue() + static_cast<float>(Tolerance);
        if (Closer || TieHigher) {
            Best = Grade;
            BestDistance = Distance;
        }
    }
    return Best;
}

QString GradeNumberText(double AValue) {
    return QString::number(AValue, 'f', 2).replace(u'.', u',');
}

TGradeDistribution GradeDistribution(const TGrades& AGrades, const QList<TGradeSample>& ASamples) {
    QHash<int32_t, int> Counts;
    QSet<TGradeTypes> Kinds;
    QSet<TGradeTypes> NumericKinds;
    double Sum = 0;
    double Weights = 0;
    TGradeDistribution Result;
    // Each sample's grade by number in constant time; the first grade of a number wins, as Find has it.
    QHash<int32_t, const TGrade*> ById;
    ById.reserve(AGrades.Count());
    // Runs backwards because insert overwrites: the entry nearest the start is written last and
    // stays.
    for (int Index = AGrades.Count() - 1; Index >= 0; --Index) {
        if (const TGrade* Grade = AGrades.Item(Index)) {
            ById.insert(Grade->AlbatrosId(), Grade);
        }
    }
    for (const TGradeSample& Sample : ASamples) {
        // Negative numbers stand for null and are never looked up.
        const TGrade* Grade = Sample.GradeId < 0 ? nullptr : ById.value(Sample.GradeId);
        if (Grade == nullptr) {
            continue;
        }
        ++Counts[Grade->AlbatrosId()];
        ++Result.Total;
        Kinds.insert(Grade->GradeType());
        if (HasNumericValue(*Grade, Grade->GradeType())) {
            NumericKinds.insert(Grade->GradeType());
            Sum += static_cast<double>(Grade->GradeValue()) * Sample.Weight;
            Weights += Sample.Weight;
        }
    }
    // A second pass over the catalog gives the bars its order, which the hash does not keep.
    // Entries of a given kind that nobody received get a bar with count 0.
    for (int Index = 0; Index < AGrades.Count(); ++Index) {
        const TGrade* Grade = AGrades.Item(Index);
        if (Grade != nullptr && Kinds.contains(Grade->GradeType())) {
            Result.Bars.append({Grade, Counts.value(Grade->AlbatrosId())});
        }
    }
    // Values of two kinds share no scale, so a mix has no mean. The weight check prevents a
    // division by zero when all numeric samples weigh 0.
    Result.HasMean = NumericKinds.size() == 1 && Weights > 0;
    Result.Mean = Result.HasMean ? Sum / Weights : 0.0;
    return Result;
}
