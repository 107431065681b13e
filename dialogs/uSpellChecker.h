#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QWidget;
class TMyAlbatrosOptions;
class TSpellDictionary;
class TSpellEditor;

// Which words a check passes over. Repeated words are flagged unless IgnoreRepeated is set.
struct TSpellCheckRules {
    bool IgnoreUpperCase = true;  // "GROSSBUCHSTABEN"
    bool IgnoreDigits = true;     // "Klasse5a"
    bool IgnoreEmail = true;      // "lehrer@schule.de"
    bool IgnoreMixedCase = true;  // "MiScHfÄlLeN"
    bool IgnoreRepeated = false;  // "der der"
    bool IgnoreUrl = true;        // "www.schule.de"

    friend bool operator==(const TSpellCheckRules&, const TSpellCheckRules&) = default;
};

// Everything a spell checker is made from: the options' switches and the dictionary files.
struct TSpellCheckSettings {
    bool Active = true;            // the check is offered at all
    bool CheckWhileTyping = true;  // misspelt words are underlined as the teacher types
    TSpellCheckRules Rules;
    QString DictionaryFileName;      // the Hunspell ".dic"
    QString AffixFileName;           // the Hunspell ".aff"
    QString UserDictionaryFileName;  // "User.dic"; created on the first added word

    // The switches of the options and the dictionary files of the program folders.
    static TSpellCheckSettings FromOptions(const TMyAlbatrosOptions& Options);
};

// The spell checking of one editing dialog: underlining while typing with suggestions in the
// editor's context menu, and the check dialog that walks the text from the cursor. The Hunspell
// dictionary is loaded once per run and shared by every checker on the same files, so added and
// ignored words hold in every dialog.
//
// A missing main dictionary is no error for editing: nothing is underlined, and the teacher is told
// once per run and dictionary file (and again on every explicit check).
class TSpellChecker : public QObject {
    Q_OBJECT

public:
    explicit TSpellChecker(const TSpellCheckSettings& Settings, QObject* Parent = nullptr);
    ~TSpellChecker() override;

    static std::unique_ptr<TSpellChecker> FromOptions(const TMyAlbatrosOptions& Options,
                                                      QObject* Parent = nullptr);

    const TSpellCheckSettings& Settings() const { return FSettings; }
    // Drives the enabling of the command "Rechtschreibung prüfen...".
    bool Active() const { return FSettings.Active; }
    // The main dictionary could be loaded (false while inactive: nothing is loaded then).
    bool DictionaryLoaded() const;

    // Underlines misspelt words in the editor while RechtschreibungEingabe holds and puts the
    // suggestions at the top of its context menu; does nothing while the check is inactive.
    // An editor destroyed before the checker is let go of. Underlining leaves the document's modified
    // flag and undo stack alone, but each pass emits textChanged as any QSyntaxHighlighter does.
    void Attach(QPlainTextEdit* Editor);
    void Attach(QTextEdit* Editor);

    // Runs the check dialog over the editor's text, from the cursor to the end and then from the
    // start up to the cursor, modally over Parent. A read-only editor is not checked.
    void CheckDialog(QPlainTextEdit* Editor, QWidget* Parent);
    void CheckDialog(QTextEdit* Editor, QWidget* Parent);

    // The shared dictionary (null while inactive).
    TSpellDictionary* Dictionary() const { return FDictionary.get(); }

private:
    void AttachEditor(const TSpellEditor& Editor) const;
    void CheckEditor(const TSpellEditor& Editor, QWidget* Parent) const;
    // Tells the teacher that the main dictionary is missing: once per run, or Always.
    void ReportMissingDictionary(QWidget* Parent, bool Always) const;

    TSpellCheckSettings FSettings;
    std::shared_ptr<TSpellDictionary> FDictionary;
};
