/*
 * Edits a position, an attribute and a text, and lets catalog rows be copied into those editors.
 * SetComment loads both the stored values and the editors; from then on the user changes only the
 * editors, and accept copies them back into the stored values that the getters return. A cancelled
 * dialog therefore still returns what SetComment was given. Text set by the program goes through
 * SetAttributeText, while typing goes through AttributeEdited, and the two share the given
 * attribute and the last accepted text.
 */
#include "fCertificateCommentDialog.h"

#include "KestrelEditors.h"
#include "uDialogConsts.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

// The editors and buttons are created in the initializer list because CreateEditors, called while
// the window is built, already places them in its layouts.
TCertificateCommentDialog::TCertificateCommentDialog(QAbstractItemModel* Catalog, QWidget* AOwner)
    : TCatalogTextDialog(Catalog, AOwner),
      FPositionEdit(new TKestrelSpinEdit(this)),
      FAttributeEdit(new QLineEdit(this)),
      FOKButton(new QPushButton(LoadResString(uDialogConsts::SOKButton), this)),
      FCancelButton(new QPushButton(LoadResString(uDialogConsts::SCancelButton), this)) {
    SetStorageKey(QStringLiteral("Dialogs\\CertificateCommentsDialog"));
    SetStorePlacement(true);
    FPositionEdit->SetInteger();
    FPositionEdit->setRange(0, std::numeric_limits<int32_t>::max());
    FAttributeEdit->setMaxLength(AttributeLength);
    BuildWindow(LoadResString(uDialogConsts::SCertificateCommentDialogCaption),
                LoadResString(uDialogConsts::SCertificateCommentCatalogGroup), CreateEditors());
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &TCertificateCommentDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &TCertificateCommentDialog::reject);
    // textEdited reports only the user's own edits, not setText. So neither loading an attribute
    // nor restoring one inside AttributeEdited calls the handler again.
    connect(FAttributeEdit, &QLineEdit::textEdited, this, &TCertificateCommentDialog::AttributeEdited);
    setTabOrder(FPositionEdit, FAttributeEdit);
    setTabOrder(FAttributeEdit, Memo());
    setTabOrder(Memo(), FOKButton);
    setTabOrder(FOKButton, FCancelButton);
    setTabOrder(FCancelButton, CatalogGrid());
}

QGroupBox* TCertificateCommentDialog::CreateEditors() {
    auto* Editors = new QGroupBox(LoadResString(uDialogConsts::SCertificateCommentGroup), this);
    auto* Fields = new QFormLayout;
    Fields->addRow(LoadResString(uDialogConsts::SPositionLabel), FPositionEdit);
    Fields->addRow(LoadResString(uDialogConsts::SAttributeLabel), FAttributeEdit);
    Fields->addRow(LoadResString(uDialogConsts::STextLabel), Memo());
    // The box only arranges the two buttons; their clicked signals are connected directly in the
    // constructor, so the box's own accepted and rejected signals are not used.
    auto* Buttons = new QDialogButtonBox(Editors);
    Buttons->addButton(FOKButton, QDialogButtonBox::AcceptRole);
    Buttons->addButton(FCancelButton, QDialogButtonBox::RejectRole);
    auto* Layout = new QVBoxLayout(Editors);
    // The fields take all spare height, so the memo grows with the window while the button row
    // keeps its size.
    Layout->addLayout(Fields, 1);
    Layout->addWidget(Buttons);
    return Editors;
}

void TCertificateCommentDialog::SetComment(int32_t Position, const QString& Attribute,
                                           const QString& Description) {
    FPosition = Position;
    FAttribute = Attribute;
    FDescription = Description;
    FPositionEdit->SetValue(Position);
    SetAttributeText(Attribute);
    SetMemoText(*Memo(), Description);
}

// The teacher types at most eight characters, but a longer attribute from the file or the catalog is
// shown and kept whole rather than cut on confirming.
void TCertificateCommentDialog::SetAttributeText(const QString& Value) {
    FGivenAttribute = Value;
    FAttributeBefore = Value;
    // The limit is set before the text because QLineEdit cuts a text that exceeds its limit. A
    // given attribute of 12 characters raises the limit to 12; one of 3 characters leaves it at 8.
    FAttributeEdit->setMaxLength(std::max<int>(AttributeLength, Value.size()));
    FAttributeEdit->setText(Value);
}

// Typing never makes the attribute longer than eight characters, nor keeps a longer one at its
// length; shortening the given one is always possible.
void TCertificateCommentDialog::AttributeEdited(const QString& Text) {
    // Example with a given attribute of 12 characters: deleting one leaves 11, which is over 8 but
    // shorter than before, so it is accepted. Typing another makes 12 again, which is refused
    // unless it restores exactly the given text. Overtyping one character keeps 11 and is refused
    // too, since the length did not fall.
    const bool TooLong =
        Text.size() > AttributeLength && Text != FGivenAttribute && Text.size() >= FAttributeBefore.size();
    if (!TooLong) {
        FAttributeBefore = Text;
        return;
    }
    // The cursor is read before setText, which moves it to the end. One step back undoes the
    // advance of a typed character, and the bounds keep the result within the restored text.
    const int Cursor = std::max(0, FAttributeEdit->cursorPosition() - 1);
    FAttributeEdit->setText(FAttributeBefore);
    FAttributeEdit->setCursorPosition(std::min<int>(Cursor, FAttributeBefore.size()));
}

// The separator keeps the borders between the fields visible: position 1 with attribute "2x" gives
// another state than position 12 with attribute "x".
QString TCertificateCommentDialog::EditedState() const {
    return QStringList{FPositionEdit->text(), FAttributeEdit->text(), TCatalogTextDialog::EditedState()}.join(
        QChar(u'\x1f'));
}

void TCertificateCommentDialog::SetReadOnly(bool Value) {
    TCatalogTextDialog::SetReadOnly(Value);
    FPositionEdit->SetReadOnly(Value);
    FAttributeEdit->setReadOnly(Value);
    FOKButton->setEnabled(!Value);
}

// In read-only mode the stored values stay as SetComment left them. Otherwise they are taken
// before the base class accepts.
void TCertificateCommentDialog::accept() {
    if (!ReadOnly()) {
        FPosition = FPositionEdit->IsNull() ? 0 : FPositionEdit->Value().toInt();
        FAttribute = FAttributeEdit->text();
        FDescription = MemoText(*Memo());
    }
    TCatalogTextDialog::accept();
}

void TCertificateCommentDialog::AppendCatalogRows(const QList<int>& Rows) {
    // Rows.last() below needs at least one row, and without a selection all three editors are to
    // stay as they are.
    if (Rows.isEmpty()) {
        return;
    }
    QString Text = MemoText(*Memo());
    for (const int Row : Rows) {
        Text = AppendLine(Text, CatalogValue(Row, QStringLiteral("Description")).toString());
    }
    SetMemoText(*Memo(), Text);
    // The texts of all rows are appended, but position and attribute can hold one value each, so
    // the last row wins. For rows 2 and 5 the memo gains both texts, and the position and
    // attribute come from row 5. SetAttributeText also makes that attribute the new given one, so
    // it may exceed the typing limit.
    FPositionEdit->SetValue(CatalogValue(Rows.last(), QStringLiteral("Position")));
    SetAttributeText(CatalogValue(Rows.last(), QStringLiteral("Attribute")).toString());
}

bool ExecuteCertificateCommentDialog(int32_t& Position, QString& Attribute, QString& Description,
                                     TKestrelStorage* Storage, bool ReadOnly) {
    // Catalog is declared before Dialog and so is destroyed after it; the dialog works on the raw
    // pointer it gets here.
    const std::unique_ptr<QAbstractItemModel> Catalog = CreateCatalogModel(
        TLookupModule::tCertificateComments, {QStringLiteral("Token"), QStringLiteral("Position"),
                                              QStringLiteral("Attribute"), QStringLiteral("Description")});
    TKestrelOwnedDialog<TCertificateCommentDialog> Dialog(
        KestrelCreateForm<TCertificateCommentDialog>(Catalog.get(), QApplication::activeWindow()));
    Dialog->SetStorage(Storage);
    Dialog->SetComment(Position > 0 ? Position : 0, Attribute, Description);
    Dialog->SetReadOnly(ReadOnly);
    if (Dialog->exec() != QDialog::Accepted || ReadOnly) {
        return false;
    }
    Position = Dialog->Position();
    Attribute = Dialog->Attribute();
    Description = Dialog->Description();
    return true;
}
