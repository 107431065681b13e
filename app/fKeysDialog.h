#pragma once

#include <QDialog>

class QTableWidget;

// One key of the keyboard-first entry and what it does, as the help lists it.
struct TKeyHelp {
    const char* Keys;
    const char* Command;
};

// Every key a teacher uses while entering a term's data, in the order of the work.
const TKeyHelp* KeyHelpBegin();
const TKeyHelp* KeyHelpEnd();

// The help's list of keys ("Tastenkürzel", F1).
class TKeysDialog : public QDialog {
public:
    explicit TKeysDialog(QWidget* AOwner = nullptr);

    QTableWidget* Table() const { return FTable; }

private:
    QTableWidget* FTable;
};
