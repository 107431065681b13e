#include "uSpellChecker.h"

#include "fSpellCheckDialog.h"
#include "uDialogConsts.h"
#include "uOptions.h"
#include "uProgramFolders.h"
#include "uSpellContextMenu.h"
#include "uSpellDictionary.h"
#include "uSpellEditor.h"
#include "uSpellHighlighter.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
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

namespace {

// The highlighter and the context menu belong to the editor and its document, so they live as long
// as the editor whatever becomes of the checker.
void AttachTo(const TSpellEditor& Editor, const std::shared_ptr<TSpellDictionary>& Dictionary,
              const TSpellCheckRules& Rules) {
    if (TSpellHighlighter::Of(Editor.Document())) {
        return;  // attached before
    }
    new TSpellHighlighter(Editor.Document(), Dictionary, Rules);
    new TSpellContextMenu(Editor, Dictionary, Rules);
}

void RunCheckDialog(const TSpellEditor& Editor, TSpellDictionary& Dictionary, const TSpellCheckRules& Rules,
                    QWidget* Parent) {
    if (Editor.ReadOnly()) {
        return;  // the dialog changes the text
    }
    TSpellCheckDialog Dialog(Editor.Document(), Dictionary, Rules, Editor.TextCursor().selectionStart(),
                             Editor, Parent ? Parent : Editor.Widget()->window());
    Dialog.exec();
}

}  // namespace

void TSpellChecker::Attach(QPlainTextEdit* Editor) {
    if (!Editor || !Active()) {
        return;
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Editor, false);
    } else if (FSettings.CheckWhileTyping) {
        AttachTo(TSpellEditor(Editor), FDictionary, FSettings.Rules);
    }
}

void TSpellChecker::Attach(QTextEdit* Editor) {
    if (!Editor || !Active()) {
        return;
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Editor, false);
    } else if (FSettings.CheckWhileTyping) {
        AttachTo(TSpellEditor(Editor), FDictionary, FSettings.Rules);
    }
}

void TSpellChecker::CheckDialog(QPlainTextEdit* Editor, QWidget* Parent) {
    if (!Editor || !Active()) {
        return;
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Parent ? Parent : Editor, true);
        return;
    }
    RunCheckDialog(TSpellEditor(Editor), *FDictionary, FSettings.Rules, Parent);
}

void TSpellChecker::CheckDialog(QTextEdit* Editor, QWidget* Parent) {
    if (!Editor || !Active()) {
        return;
    }
    if (!DictionaryLoaded()) {
        ReportMissingDictionary(Parent ? Parent : Editor, true);
        return;
    }
    RunCheckDialog(TSpellEditor(Editor), *FDictionary, FSettings.Rules, Parent);
}

// Shown without blocking once the window is up: the editing dialog is usually still being built when
// it attaches its editor.
void TSpellChecker::ReportMissingDictionary(QWidget* Parent, bool Always) const {
    if (!FDictionary || (!Always && FDictionary->MissingReported())) {
        return;
    }
    FDictionary->SetMissingReported();
    const QString Text = FormatResString(SSpellDictionaryMissing, {FSettings.DictionaryFileName});
    const QPointer<QWidget> Window = Parent ? Parent->window() : nullptr;
    QTimer::singleShot(0, this, [Window, Text] {
        auto* Box = new QMessageBox(QMessageBox::Warning, LoadResString(SSpellCheckCaption), Text,
                                    QMessageBox::Ok, Window);
        Box->setAttribute(Qt::WA_DeleteOnClose);
        Box->open();
    });
}
