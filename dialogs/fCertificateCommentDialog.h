#pragma once

#include "fCatalogTextDialog.h"

#include <cstdint>

class QLineEdit;
class QPushButton;
class TKestrelSpinEdit;

// Edits one certificate comment of a student: position, attribute and text, taken from the catalog of
// standard certificate comments where the teacher likes. Its placement is kept under
// "Dialogs\CertificateCommentsDialog".
class TCertificateCommentDialog : public TCatalogTextDialog {
public:
    static constexpr int AttributeLength = 8;

    explicit TCertificateCommentDialog(QAbstractItemModel* Catalog, QWidget* AOwner = nullptr);

    int32_t Position() const { return FPosition; }
    const QString& Attribute() const { return FAttribute; }
    const QString& Description() const { return FDescription; }
    // Shown in the editors.
    void SetComment(int32_t Position, const QString& Attribute, const QString& Description);

    TKestrelSpinEdit* PositionEdit() const { return FPositionEdit; }
    QLineEdit* AttributeEdit() const { return FAttributeEdit; }
    QPlainTextEdit* DescriptionMemo() const { return Memo(); }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    void SetReadOnly(bool Value) override;
    // Confirming takes the editors' values; the text as typed.
    void accept() override;

protected:
    void AppendCatalogRows(const QList<int>& Rows) override;
    QString EditedState() const override;

private:
    QGroupBox* CreateEditors();
    void SetAttributeText(const QString& Value);
    void AttributeEdited(const QString& Text);

    int32_t FPosition = 0;
    QString FAttribute;
    QString FDescription;
    // The attribute as the file or the catalog gave it, which may be longer than the teacher may type,
    // and the text the editor held before the last keystroke.
    QString FGivenAttribute;
    QString FAttributeBefore;
    TKestrelSpinEdit* FPositionEdit;
    QLineEdit* FAttributeEdit;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

// Shows the dialog modally for a new comment (Position -1) or an existing one. A Position below 1
// opens as 0; a position emptied with Delete is confirmed as 0. On OK the three values are copied back and
// the result is true; otherwise they stay. Storage keeps the window's placement (none: not kept). A caller
// that may not edit the comment passes ReadOnly: the comment is shown and the result is false.
bool ExecuteCertificateCommentDialog(int32_t& Position, QString& Attribute, QString& Description,
                                     TKestrelStorage* Storage = nullptr, bool ReadOnly = false);
