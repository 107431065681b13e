#pragma once

#include "KestrelConsts.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <span>

// Compares a table of texts with its golden file (one "Id<TAB>R|L<TAB>text" line per entry, the
// text with \r, \n, \t and \\ escaped), so that no text changes by accident.
inline void ExpectTextsMatchGolden(std::span<const TKestrelResString* const> Entries,
                                   const QString& GoldenFile) {
    QFile File(GoldenFile);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << GoldenFile.toStdString();
    const QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList Actual;
    for (const TKestrelResString* S : Entries) {
        QString Text = QString::fromUtf8(S->Text);
        Text.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'\r', QStringLiteral("\\r"))
            .replace(u'\n', QStringLiteral("\\n"))
            .replace(u'\t', QStringLiteral("\\t"));
        Actual << QString::fromLatin1(S->Id) + u'\t' + (S->IsResource ? u'R' : u'L') + u'\t' + Text;
    }
    EXPECT_EQ(Actual.join(u'\n').toStdString(), Lines.join(u'\n').toStdString());
}
