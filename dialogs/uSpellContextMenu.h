#pragma once

#include "uSpellChecker.h"
#include "uSpellEditor.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;

// Puts the suggestions for a flagged word, "Hinzufügen zum Wörterbuch" and "Ignorieren" on top of the
// editor's own context menu. Over any other word the editor shows its menu as before.
class TSpellContextMenu : public QObject {
    Q_OBJECT

public:
    // Owned by the editor.
    TSpellContextMenu(const TSpellEditor& Editor, std::shared_ptr<TSpellDictionary> Dictionary,
                      const TSpellCheckRules& Rules);

    // The menu for a point of the editor's viewport; null when no flagged word is there or the
    // editor is read-only.
    std::unique_ptr<QMenu> CreateMenu(const QPoint& Position) const;

    // The most suggestions the menu offers.
    static constexpr qsizetype MaxSuggestions = 5;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddWordActions(QMenu& Menu, QAction* Before, int Start, const QString& Word) const;
    void AddRepeatedActions(QMenu& Menu, QAction* Before, int Start, const QString& Word) const;
    void AddWord(const QString& Word) const;

    TSpellEditor FEditor;
    std::shared_ptr<TSpellDictionary> FDictionary;
    TSpellCheckRules FRules;
};
