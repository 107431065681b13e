/*
 * Turns typed text into dates by splitting it into day, month and year, completing the year from
 * the given current day and letting QDate judge the result. A failure at any step gives an invalid
 * value, not an exception. The date-time form cuts the text at its first space and reuses the date
 * function for the left part.
 */
#include "KestrelDateInput.h"

#include <QStringList>
#include <QTime>

#include <algorithm>

namespace {

bool AllDigits(const QString& AText) {
    return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(), [](QChar C) { return C.isDigit(); });
}

int YearOf(const QString& AText, const QDate& AToday) {
    if (AText.isEmpty()) {
        return AToday.year();
    }
    const int Year = AText.toInt();
    if (AText.size() == 4) {
        return Year;
    }
    if (AText.size() != 2) {
        // QDate knows no year 0, so a year of one or three digits makes the date invalid.
        return 0;
    }
    const int Century = AToday.year() / 100 * 100;
    // With today in 2026, "76" gives 2076, which is just 50 years ahead, and "77" gives 1977.
    return Century + Year > AToday.year() + 50 ? Century - 100 + Year : Century + Year;
}

// Day, month and year text; false when the text has no such shape.
bool SplitDate(const QString& AText, QString& ADay, QString& AMonth, QString& AYear) {
    QString Text = AText;
    Text.replace(u'/', u'.').replace(u'-', u'.');
    if (!Text.contains(u'.')) {
        if (!AllDigits(Text) || (Text.size() != 4 && Text.size() != 6 && Text.size() != 8)) {
            return false;
        }
        // "1507" gives day 15, month 07 and an empty year, which YearOf fills in.
        ADay = Text.left(2);
        AMonth = Text.mid(2, 2);
        AYear = Text.mid(4);
        return true;
    }
    const QStringList Parts = Text.split(u'.');
    if (Parts.size() < 2 || Parts.size() > 3) {
        return false;
    }
    ADay = Parts[0];
    AMonth = Parts[1];
    // "15.7." splits into three parts with the last one empty and so reads like "15.7".
    AYear = Parts.size() == 3 ? Parts[2] : QString();
    const bool YearFits = AYear.isEmpty() || AllDigits(AYear);
    return AllDigits(ADay) && ADay.size() <= 2 && AllDigits(AMonth) && AMonth.size() <= 2 && YearFits;
}

QTime ParseTime(const QString& AText) {
    const QStringList Parts = AText.split(u':');
    if (Parts.size() > 2 || !std::all_of(Parts.begin(), Parts.end(), [](const QString& Part) {
            return AllDigits(Part) && Part.size() <= 2;
        })) {
        return {};
    }
    // QTime itself refuses values out of range, such as "25" or "8:75".
    return QTime(Parts[0].toInt(), Parts.size() == 2 ? Parts[1].toInt() : 0);
}

}  // namespace

QDate KestrelParseTypedDate(const QString& AText, const QDate& AToday) {
    QString Day;
    QString Month;
    QString Year;
    if (!SplitDate(AText.trimmed(), Day, Month, Year)) {
        return {};
    }
    const int YearValue = YearOf(Year, AToday);
    // The first day after the files' null day (30.12.1899) up to the last the files can hold.
    const QDate Result(YearValue, Month.toInt(), Day.toInt());
    return Result.isValid() && Result > QDate(1899, 12, 30) && YearValue <= 9999 ? Result : QDate();
}

QDateTime KestrelParseTypedDateTime(const QString& AText, const QDate& AToday) {
    const QString Text = AText.trimmed();
    const qsizetype Space = Text.indexOf(u' ');
    const QDate Date = KestrelParseTypedDate(Space < 0 ? Text : Text.left(Space), AToday);
    const QTime Time = Space < 0 ? QTime(0, 0) : ParseTime(Text.mid(Space + 1).trimmed());
    return Date.isValid() && Time.isValid() ? QDateTime(Date, Time) : QDateTime();
}
