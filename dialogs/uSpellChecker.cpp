/*
 * Connects the spelling options with the editors of a dialog. The settings are read once from the
 * options and program folders, and an active checker fetches the shared dictionary for them. The
 * public overloads for both editor classes drop a null editor and wrap the rest in a TSpellEditor,
 * so AttachEditor and CheckEditor hold the logic once. Both test Active, then DictionaryLoaded,
 * and hand a missing dictionary to ReportMissingDictionary instead of going on.
 */
#include "uSpellChecker.h"

#include "fSpellCheckDialog.h"
#include "uDialogConsts.h"
#include "uOptions.h"
#include "uProgramFolders.h"
#include "uSpellContextMenu.h"
#include "uSpellDictionary.h"
#include "uSpellEditor.h"
#include "uSpellHighlighter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

using namespace uDialogConsts;

TSpellCheckSettings TSpellCheckSettings::FromOptions(const TMyAlbatrosOptions& Options) {
    TSpellCheckSettings Settings;
    Settings.Active = Options.RechtschreibungAktiv();
    Settings.CheckWhileTyping = Options.RechtschreibungEingabe();
    Settings.Rules.IgnoreUpperCase = Options.RechtschreibungGross();
    Settings.Rules.IgnoreDigits = Options.RechtschreibungZahl();
    Settings.Rules.IgnoreEmail = Options.RechtschreibungEmail();
    Settings.Rules.IgnoreMixedCase = Options.RechtschreibungMischfaelle();
    Settings.Rules.IgnoreRepeated = Options.RechtschreibungWiederholt();
    Settings.Rules.IgnoreUrl = Options.RechtschreibungURL();
    const TProgramFolders& Folders = ProgramFolders();
    Settings.DictionaryFileName = Folders.DictionaryFileName();
    Settings.AffixFileName = Folders.AffixFileName();
    Settings.UserDictionaryFileName = Folders.UserDictionaryFileName();
    return Settings;
}

TSpellChecker::TSpellChecker(const TSpellCheckSettings& Settings, QObject* Parent)
    : QObject(Parent), FSettings(Settings) {
    // While inactive FDictionary stays null, which is why DictionaryLoaded tests the pointer
    // before asking the dictionary.
    if (FSettings.Active) {
        FDictionary = TSpellDictionary::Shared(FSettings.DictionaryFileName, FSettings.AffixFileName,
                                               FSettings.UserDictionaryFileName);
    }
}

TSpellChecker::~TSpellChecker() = default;

std::unique_ptr<TSpellChecker> TSpellChecker::FromOptions(const TMyAlbatrosOptions& Options,
                                                          QObject* Parent) {
    return std::make_unique<TSpellChecker>(TSpellCheckSettings::FromOptions(Options), Parent);
}

bool TSpellChecker::DictionaryLoaded() const {
    return FDictionary && FDictionary->Loaded();
}

void TSpellChecker::Attach(QPlainTextEdit* Editor) {
    if (Editor) {
        AttachEditor(TSpellEditor(Editor));
    }
}

void TSpellChecker::Attach(QTextEdit* Editor) {
    if (Editor) {
        AttachEditor(TSpellEditor(Editor));
    }
}

void TSpellChecker::CheckDialog(QPlainTextEdit* Editor, QWidget* Parent) {
    if (Editor) {
        CheckEditor(TSpellEditor(Editor), Parent);
    }
}

void TSpellChecker::CheckDialog(QTextEdit* Editor, QWidget* Parent) {
    if (Editor) {
        CheckEditor(TSpellEditor(Editor), Parent);
    }
}

void TSpellChecker::AttachEditor(const TSpellEditor& Editor) const {
    // Tested before the dictionary: an inactive checker has none either, and would otherwise
    // report it as missing.
    if (!Active()) {
        return;
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Editor.Widget(), false);
        return;
    }
    // The highlighter and the context menu belong to the editor and its document, so they live as
    // long as the editor whatever becomes of the checker.
    if (FSettings.CheckWhileTyping && !TSpellHighlighter::Of(Editor.Document())) {
        new TSpellHighlighter(Editor.Document(), FDictionary, FSettings.Rules);
        new TSpellContextMenu(Editor, FDictionary, FSettings.Rules);
    }
}

void TSpellChecker::CheckEditor(const TSpellEditor& Editor, QWidget* Parent) const {
    if (!Active() || Editor.ReadOnly()) {
        return;  // the dialog changes the text
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Parent ? Parent : Editor.Widget(), true);
        return;
    }
    // With a selection the walk begins at the selection's start, not at the end where the cursor
    // may stand. The dialog borrows the dictionary by reference, and exec returns only when it is
    // closed.
    TSpellCheckDialog Dialog(Editor.Document(), *FDictionary, FSettings.Rules,
                             Editor.TextCursor().selectionStart(), Editor,
                             Parent ? Parent : Editor.Widget()->window());
    Dialog.exec();
}

// Shown without blocking once the window is up: the editing dialog is usually still being built when
// it attaches its editor.
void TSpellChecker::ReportMissingDictionary(QWidget* Parent, bool Always) const {
    static QSet<QString> Reported;  // the missing dictionaries the teacher was told of
    const QString FileName = FSettings.DictionaryFileName;
    if (!Always && Reported.contains(FileName)) {
        return;
    }
    // Recorded for explicit checks too, so an editor attached after one does not repeat the
    // message for the same file.
    Reported.insert(FileName);
    const QString Text = FormatResString(SSpellDictionaryMissing, {FileName});
    // The window may be destroyed before the timer fires. The QPointer is then null and the box
    // opens without a parent.
    const QPointer<QWidget> Window = Parent ? Parent->window() : nullptr;
    // The lambda captures its own copies and not the checker, which may be gone by the time the
    // event loop runs it.
    QTimer::singleShot(0, qApp, [Window, Text] {
        auto* Box = new QMessageBox(QMessageBox::Warning, LoadResString(SSpellCheckCaption), Text,
                                    QMessageBox::Ok, Window);
        // open returns at once and no pointer to the box is kept, so it has to delete itself when
        // closed.
        Box->setAttribute(Qt::WA_DeleteOnClose);
        Box->open();
    });
}
