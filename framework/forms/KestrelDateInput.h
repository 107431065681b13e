#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Reading a date as a German user types it: "15.07.2026", "15.7.26", "15.7." (this year), and the
// same digits without dots ("15072026", "150726", "1507"). Slashes and hyphens count as dots. A
// two-digit year is in this century unless that lies more than 50 years ahead.
// The result is invalid when the text is no calendar day; nothing is ever guessed into another day.
QDate KestrelParseTypedDate(const QString& AText, const QDate& AToday);

// The same with an optional time after a space ("15.07.2026 18:00", "15.7.26 8:5", "15.7.26 18").
QDateTime KestrelParseTypedDateTime(const QString& AText, const QDate& AToday);
