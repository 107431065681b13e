#pragma once

#include "uMyAlbatrosTypes.h"

#include <QList>
#include <QString>

class TCourse;
class TGrade;
class TGrades;
class TMyAlbatrosProject;

// One grade that went into a course's mean.
struct TGradeMeanTerm {
    QString Field;  // the layout's caption of "Note1" to "Note5", else the field name
    QString Token;
    double Value = 0;
    double Weight = 1;
};

// The mean of a course's grades 1 to 5 and the catalog entry nearest to it. Only entries of the
// class's grade kind with a numeric value count (fill-in texts never); each grade is weighted by the
// course's Faktor where it is set and positive, else by 1, so that means of several courses weigh
// alike.
struct TGradeInsight {
    TGradeTypes GradeType = TGradeTypes::gtValue;
    QList<TGradeMeanTerm> Terms;
    // None without terms.
    const TGrade* Suggestion = nullptr;

    bool HasMean() const { return !Terms.isEmpty(); }
    double Mean() const;
    // The mean with two decimals and a decimal comma; empty without a mean.
    QString MeanText() const;
    // How the mean was computed: the grades and weights used, the mean and the suggestion.
    QString Explanation() const;
};

// The grade kind the course's student is graded in: the class's kind, gtValue without a class.
TGradeTypes CourseGradeType(const TMyAlbatrosProject& AProject, const TCourse& ACourse);

// The insight of one course; no terms for a class graded by texts.
TGradeInsight CourseGradeInsight(const TMyAlbatrosProject& AProject, const TCourse& ACourse);

// The entry of that kind with a numeric value nearest to AMean, or none. A mean halfway between two
// entries takes the one with the higher value (rounding half up, as report cards do: 2.5 gives 3,
// 12.5 points give 13); of entries with the same value the first in the catalog.
const TGrade* NearestGrade(const TGrades& AGrades, TGradeTypes AKind, double AMean);

// A number with two decimals and a decimal comma, whatever the user's regional settings.
QString GradeNumberText(double AValue);

// One grade value given in a column: the grade's number (null is -1) and its weight.
struct TGradeSample {
    int32_t GradeId = -1;
    double Weight = 1;
};

struct TGradeBar {
    const TGrade* Grade = nullptr;
    int Count = 0;
};

// How often each catalog entry was given in one grade column, and the weighted mean of the numeric
// entries. Bars are the catalog's entries, in catalog order, of every kind that was given at least
// once; the mean exists only when numeric entries of a single kind were given.
struct TGradeDistribution {
    QList<TGradeBar> Bars;
    // The samples that name a catalog entry.
    int Total = 0;
    bool HasMean = false;
    double Mean = 0;
};

TGradeDistribution GradeDistribution(const TGrades& AGrades, const QList<TGradeSample>& ASamples);
