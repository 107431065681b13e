/*
 * Composes the texts a screen reader gets for widgets and grid cells, with the fixed wording taken
 * from resource strings. The cell functions only return a text, while the other two set it on the
 * widget they are given.
 */
#include "KestrelAccessibility.h"

#include "KestrelConsts.h"

#include <QWidget>

namespace {

// A tooltip's lines read as one sentence: a line ending in a colon introduces the next.
QString OneLine(const QString& AText) {
    // "Mean:", "2.5" and "rounded" on three lines become "Mean: 2.5, rounded". Empty lines are
    // skipped, so they add no separators.
    const QStringList Lines = AText.split(u'\n', Qt::SkipEmptyParts);
    QString Text;
    for (const QString& Line : Lines) {
        if (!Text.isEmpty()) {
            Text += Text.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(", ");
        }
        Text += Line;
    }
    return Text;
}

}  // namespace

void KestrelSetAccessible(QWidget* AWidget, const QString& AName, const QString& ADescription) {
    AWidget->setAccessibleName(AName);
    // Without a description, one that was set earlier stays in place.
    if (!ADescription.isEmpty()) {
        AWidget->setAccessibleDescription(ADescription);
    }
}

QString KestrelCellAnnouncement(const QString& ARowName, const QString& AColumn, const QString& AValue) {
    using namespace KestrelConsts;
    // A value of blanks only counts as empty; any other is passed on untrimmed.
    const QString Value = AValue.trimmed().isEmpty() ? LoadResString(SCellEmpty) : AValue;
    return ARowName.trimmed().isEmpty() ? FormatResString(SCellAnnouncementNoRow, {AColumn, Value})
                                        : FormatResString(SCellAnnouncement, {ARowName, AColumn, Value});
}

QString KestrelCellDescription(bool AReadOnly, const QString& AMeaning) {
    QStringList Parts;
    if (AReadOnly) {
        Parts << LoadResString(KestrelConsts::SCellReadOnly);
    }
    if (!AMeaning.isEmpty()) {
        Parts << OneLine(AMeaning);
    }
    return Parts.join(QStringLiteral(", "));
}

void KestrelAnnounceContext(QWidget* AWidget, const QString& AText) {
    // Qt posts the description change itself, and only for a new text.
    AWidget->setAccessibleDescription(AText);
}
