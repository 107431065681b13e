/*
 * Edits one text in a memo below a subject line and appends catalog texts to it. SetBeurteilung
 * keeps the text as given and shows it as lines; accept turns the lines back into the stored text.
 * Edits therefore reach the getter, and through it the caller's string, only on confirming.
 */
#include "fZeugnisbeurteilungDialog.h"

#include "uDialogConsts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TZeugnisbeurteilungDialog::TZeugnisbeurteilungDialog(QAbstractItemModel* Catalog, QWidget* AOwner)
    : TCatalogTextDialog(Catalog, AOwner), FSubjectLabel(new QLabel(this)) {
    auto* Editors = new QGroupBox(LoadResString(uDialogConsts::SZeugnisbeurteilungGroup), this);
    auto* Fields = new QFormLayout;
    Fields->addRow(LoadResString(uDialogConsts::SSubjectLabel), FSubjectLabel);
    auto* Layout = new QVBoxLayout(Editors);
    Layout->addLayout(Fields);
    auto* MemoLabel = new QLabel(LoadResString(uDialogConsts::SBeurteilungLabel), Editors);
    // The memo is announced with its label.
    MemoLabel->setBuddy(Memo());
    Layout->addWidget(MemoLabel);
    Layout->addWidget(Memo(), 1);
    // By default a QLabel guesses the format, and a subject containing something like a tag would
    // be rendered as rich text.
    FSubjectLabel->setTextFormat(Qt::PlainText);
    FSubjectLabel->setWordWrap(true);
    // Comes last because it is handed the finished editor group.
    BuildWindow(LoadResString(uDialogConsts::SZeugnisbeurteilungDialogCaption),
                LoadResString(uDialogConsts::SZeugnisbeurteilungCatalogGroup), Editors);
}

void TZeugnisbeurteilungDialog::SetBeurteilung(const QString& Value) {
    FBeurteilung = Value;
    // The break stands between the lines, not after the last one, so the memo shows no additional
    // empty line.
    Memo()->setPlainText(TextToLines(Value).join(QLatin1Char('\n')));
}

void TZeugnisbeurteilungDialog::SetSubjectText(const QString& Value) {
    FSubjectLabel->setText(Value);
}

void TZeugnisbeurteilungDialog::accept() {
    if (!ReadOnly()) {
        // Every line the memo shows, the last one too, ends with a line break.
        const QString Shown = Memo()->toPlainText();
        // Lines "a" and "b" become "a", CR LF, "b", CR LF. An empty memo is handled apart because
        // splitting an empty string yields one empty line, which would be stored as a lone line
        // break.
        FBeurteilung = Shown.isEmpty() ? QString() : LinesToText(Shown.split(QLatin1Char('\n')));
    }
    TCatalogTextDialog::accept();
}

// Collects the descriptions in the order of Rows and sets the memo once at the end.
void TZeugnisbeurteilungDialog::AppendCatalogRows(const QList<int>& Rows) {
    QString Text = MemoText(*Memo());
    for (const int Row : Rows) {
        Text = AppendLine(Text, CatalogValue(Row, QStringLiteral("Description")).toString());
    }
    SetMemoText(*Memo(), Text);
}

bool ExecuteZeugnisbeurteilungDialog(const QString& SubjectText, QString& Beurteilung, bool ReadOnly) {
    // Declared before Dialog and so destroyed after it, as the dialog uses the raw pointer.
    const std::unique_ptr<QAbstractItemModel> Catalog = CreateCatalogModel(
        TLookupModule::tZeugnisbeurteilungen, {QStringLiteral("Token"), QStringLiteral("Description")});
    TKestrelOwnedDialog<TZeugnisbeurteilungDialog> Dialog(
        KestrelCreateForm<TZeugnisbeurteilungDialog>(Catalog.get(), QApplication::activeWindow()));
    Dialog->SetBeurteilung(Beurteilung);
    Dialog->SetSubjectText(SubjectText);
    Dialog->SetReadOnly(ReadOnly);
    if (Dialog->exec() != QDialog::Accepted || ReadOnly) {
        return false;
    }
    Beurteilung = Dialog->Beurteilung();
    return true;
}
