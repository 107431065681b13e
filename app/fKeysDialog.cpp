/*
 * Holds a fixed table of key texts with their commands and shows it as a read-only table in a
 * dialog. Code outside reaches the table through its begin and end pointers, and the dialog walks
 * it the same way to size and fill its rows. Nothing here binds a key: changing an entry changes
 * the help's text, not a shortcut.
 */
#include "fKeysDialog.h"

#include "uAppConsts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The rows appear in this order. The row count is taken from the array, so a new entry needs no
// change elsewhere. The constructor reads the texts as UTF-8, so the umlauts must reach the
// program in that encoding.
const TKeyHelp KeyHelp[] = {
    {"Strg+O", "Datei öffnen"},
    {"F9 / F10", "Schüleransicht / Fächeransicht"},
    {"Strg+Bild ab / Strg+Bild auf", "Nächster / vorheriger Schüler oder nächstes / vorheriges Fach"},
    {"Alt+Pos1 / Alt+Ende", "Erster / letzter Schüler oder erstes / letztes Fach"},
    {"Strg+Tab / Strg+Umschalt+Tab",
     "Zwischen Liste, Leistungen, Zeugnisdaten und Zeugnisbemerkungen wechseln"},
    {"Alt+1 / Alt+2 / Alt+3", "Seite Leistungen / Zeugnisdaten / Zeugnisbemerkungen"},
    {"Pfeiltasten, Tab, Umschalt+Tab", "Zellen und Felder wechseln"},
    {"Note tippen (z. B. 2+, 12, nb)", "Note eintragen; Eingabe oder Tab übernimmt, eine Pause von 1 s auch"},
    {"Esc", "Eingabe verwerfen: die Zelle erhält ihren alten Wert zurück"},
    {"Entf", "Zelle oder Feld leeren"},
    {"Strg+Eingabe", "Vorgeschlagene Note übernehmen"},
    {"F3", "Nächste fehlende sichtbare Note"},
    {"F2, Eingabe oder Leertaste auf Beurteilung", "Zeugnisbeurteilung bearbeiten"},
    {"Strg+B", "Zeugnisbeurteilungen bearbeiten"},
    {"Datum tippen (15.07.2026, 15.7.26, 150726)",
     "Datum eintragen; F4 oder Alt+Pfeil ab öffnet den Kalender"},
    {"Einfg / F2 oder Eingabe / Entf", "Zeugnisbemerkung hinzufügen / bearbeiten / löschen (in der Liste)"},
    {"Strg+Z / Strg+Y", "Rückgängig / Wiederholen"},
    {"Strg+S / Strg+Umschalt+S", "Speichern / Speichern unter"},
    {"F1", "Diese Übersicht"},
};

}  // namespace

const TKeyHelp* KeyHelpBegin() {
    return std::begin(KeyHelp);
}

// Points one past the last entry: the end of a loop, not an entry to read.
const TKeyHelp* KeyHelpEnd() {
    return std::end(KeyHelp);
}

TKeysDialog::TKeysDialog(QWidget* AOwner) : QDialog(AOwner), FTable(new QTableWidget(this)) {
    setWindowTitle(LoadResString(uAppConsts::SKeysDialogCaption));
    FTable->setColumnCount(2);
    FTable->setHorizontalHeaderLabels({QStringLiteral("Tasten"), QStringLiteral("Befehl")});
    // Set before the loop, because the table does not take an item for a row it does not have.
    FTable->setRowCount(static_cast<int>(std::distance(KeyHelpBegin(), KeyHelpEnd())));
    int Row = 0;
    for (const TKeyHelp* Key = KeyHelpBegin(); Key != KeyHelpEnd(); ++Key, ++Row) {
        FTable->setItem(Row, 0, new QTableWidgetItem(QString::fromUtf8(Key->Keys)));
        FTable->setItem(Row, 1, new QTableWidgetItem(QString::fromUtf8(Key->Command)));
    }
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->verticalHeader()->hide();
    FTable->horizontalHeader()->setStretchLastSection(true);
    // Comes after the filling, since the width is measured from the texts present.
    FTable->resizeColumnToContents(0);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so pressing it arrives as rejected.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FTable);
    Layout->addWidget(Buttons);
    resize(860, 600);
}
