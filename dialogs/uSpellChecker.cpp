#include "uSpellChecker.h"

#include "uOptions.h"
#include "uProgramFolders.h"

#include <QPlainTextEdit>
#include <QTextEdit>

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
    : QObject(Parent), FSettings(Settings) {}

TSpellChecker::~TSpellChecker() = default;

std::unique_ptr<TSpellChecker> TSpellChecker::FromOptions(const TMyAlbatrosOptions& Options,
                                                          QObject* Parent) {
    return std::make_unique<TSpellChecker>(TSpellCheckSettings::FromOptions(Options), Parent);
}

bool TSpellChecker::DictionaryLoaded() const {
    return false;
}

void TSpellChecker::Attach(QPlainTextEdit* /*Editor*/) {}

void TSpellChecker::Attach(QTextEdit* /*Editor*/) {}

void TSpellChecker::CheckDialog(QPlainTextEdit* /*Editor*/, QWidget* /*Parent*/) {}

void TSpellChecker::CheckDialog(QTextEdit* /*Editor*/, QWidget* /*Parent*/) {}

void TSpellChecker::ReportMissingDictionary(QWidget* /*Parent*/, bool /*Always*/) const {}
