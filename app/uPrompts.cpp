/*
 * Puts the program's questions to the user through real modal boxes and dialogs. Opening and
 * saving share RunFileDialog, which sets up a QFileDialog from the request and writes the chosen
 * filter back into it. The boxes built here pass their text through BoxText first, while
 * AskSaveChanges and AskPassword hand over to helpers of their own.
 */
#include "uPrompts.h"

#include "KestrelExceptions.h"
#include "KestrelFileDialogDates.h"
#include "KestrelQuestions.h"
#include "fPasswordDialog.h"
#include "uAppConsts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString RunFileDialog(QWidget* Owner, TFileDialogRequest& Request, QFileDialog::AcceptMode Mode) {
    QFileDialog Dialog(Owner, Request.Title, Request.Directory);
    Dialog.setAcceptMode(Mode);
    KestrelShowDisplayDates(Dialog);
    // Opening accepts only a file that exists; saving must also allow a new name.
    Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList Filters = QtFileFilters(Request.Filter);
    Dialog.setNameFilters(Filters);
    // The request counts from 1 and the list from 0. An index out of range is ignored and leaves
    // the dialog's own selection.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= Filters.size()) {
        Dialog.selectNameFilter(Filters.at(Request.FilterIndex - 1));
    }
    Dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (!Request.FileName.isEmpty()) {
        Dialog.selectFile(Request.FileName);
    }
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    // Reached only after a file was accepted, so cancelling leaves the request as it was. The
    // third filter is stored as 3, and a filter not found in the list as 0.
    Request.FilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return Dialog.selectedFiles().constFirst();
}

// The messages break lines with "\r\n"; a message box breaks them at "\n" alone.
QString BoxText(const QString& Text) {
    return QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QString MessageOf(const std::exception& Error) {
    // An EPlatformException supplies its own message; other errors offer just the bytes of what(),
    // read in the local 8-bit encoding.
    if (const auto* Platform = dynamic_cast<const EPlatformException*>(&Error)) {
        return Platform->Message();
    }
    return QString::fromLocal8Bit(Error.what());
}

QStringList QtFileFilters(const QString& Filter) {
    const QStringList Parts = Filter.split(u'|');
    QStringList Result;
    // Takes text and pattern in pairs; a last text without a pattern is dropped. "Data|*.a;*.b"
    // becomes "Data (*.a *.b)", since Qt separates patterns by blanks.
    for (qsizetype Index = 0; Index + 1 < Parts.size(); Index += 2) {
        const QString& Text = Parts.at(Index);
        const QString Pattern = QString(Parts.at(Index + 1)).replace(u';', u' ');
        Result << (Text.contains(u'(' + Pattern + u')') ? Text
                                                        : Text + QStringLiteral(" (") + Pattern + u')');
    }
    return Result;
}

void TPrompts::ShowError(QWidget* Owner, const QString& Caption, const QString& Text) {
    QMessageBox::critical(Owner, Caption, BoxText(Text), QMessageBox::Ok);
}

bool TPrompts::AskYesNo(QWidget* Owner, const QString& Caption, const QString& Text) {
    return QMessageBox::question(Owner, Caption, BoxText(Text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

TSaveAnswer TPrompts::AskSaveChanges(QWidget* Owner, const QString& Caption, const QString& Text) {
    switch (KestrelAskYesNoCancel(Owner, Caption, Text)) {
        case TKestrelAnswer::kaYes:
            return TSaveAnswer::saSave;
        case TKestrelAnswer::kaNo:
            return TSaveAnswer::saDiscard;
        case TKestrelAnswer::kaCancel:
            break;
    }
    // Cancel arrives here, and so would an answer outside the three cases: in doubt nothing is
    // saved or discarded.
    return TSaveAnswer::saCancel;
}

bool TPrompts::AskRestore(QWidget* Owner, const QString& Caption, const QString& Text) {
    QMessageBox Box(QMessageBox::Question, Caption, BoxText(Text), QMessageBox::NoButton, Owner);
    QPushButton* Restore =
        Box.addButton(LoadResString(uAppConsts::SRecoveryRestore), QMessageBox::AcceptRole);
    Box.addButton(LoadResString(uAppConsts::SRecoveryDiscard), QMessageBox::DestructiveRole);
    Box.setDefaultButton(Restore);
    // Closing the box must not throw the copy away.
    Box.setEscapeButton(Restore);
    Box.exec();
    return Box.clickedButton() == Restore;
}

QString TPrompts::GetOpenFileName(QWidget* Owner, TFileDialogRequest& Request) {
    return RunFileDialog(Owner, Request, QFileDialog::AcceptOpen);
}

QString TPrompts::GetSaveFileName(QWidget* Owner, TFileDialogRequest& Request) {
    return RunFileDialog(Owner, Request, QFileDialog::AcceptSave);
}

QString TPrompts::AskPassword() {
    return ShowPasswordDialog();
}
