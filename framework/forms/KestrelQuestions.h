#pragma once

#include <QString>

class QWidget;

enum class TKestrelAnswer { kaYes, kaNo, kaCancel };

// A question with the buttons "Ja" (preselected), "Nein" and "Abbrechen"; Esc and the close box
// cancel, so that no key gives anything up by accident. Text may break lines with CR LF.
TKestrelAnswer KestrelAskYesNoCancel(QWidget* AOwner, const QString& ACaption, const QString& AText);
