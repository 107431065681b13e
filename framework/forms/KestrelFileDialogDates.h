#pragma once

class QFileDialog;

// Shows the dialog's modification times as the program shows dates ("25.10.2010 14:05"), not in the
// system locale's form ("1 Jan 2027"). Only Qt's own dialog can be changed; a desktop's native
// dialog keeps its own.
void KestrelShowDisplayDates(QFileDialog& ADialog);
