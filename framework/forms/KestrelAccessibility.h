#pragma once

#include <QString>

class QWidget;

// What a screen reader is told about widgets and grid cells, composed in one place so that every
// window says it the same way.

// The name a screen reader announces for AWidget, and what it does when the name alone does not say.
void KestrelSetAccessible(QWidget* AWidget, const QString& AName, const QString& ADescription = {});

// A grid cell as a screen reader announces it: "Anna Beispiel – Note 1: 2+"; an empty value is "leer";
// without a row name only "Note 1: 2+".
QString KestrelCellAnnouncement(const QString& ARowName, const QString& AColumn, const QString& AValue);

// A cell's description: "schreibgeschützt" when it cannot be edited, then what its value means (a
// suggestion, how a mean was computed); empty when there is nothing to add.
QString KestrelCellDescription(bool AReadOnly, const QString& AMeaning = {});

// AWidget now stands for something else (another student or subject): its description becomes
// AText, and the change is posted so that a screen reader says it while the focus stays.
void KestrelAnnounceContext(QWidget* AWidget, const QString& AText);
