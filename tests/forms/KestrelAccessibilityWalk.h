#pragma once

#include <QAccessible>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

// Walks what a screen reader sees of a window through Qt's accessibility interfaces.

// The roles a teacher operates or reads data in; each of them needs a name.
inline bool KestrelIsInteractiveRole(QAccessible::Role ARole) {
    switch (ARole) {
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::PageTab:
        case QAccessible::PageTabList:
        case QAccessible::Link:
        case QAccessible::Slider:
        case QAccessible::Dialog:
        case QAccessible::Window:
            return true;
        default:
            return false;
    }
}

// Calls AVisit for every shown object under AInterface, the object itself first; a table's cells
// and headers are left to the cell tests.
inline void KestrelWalkAccessible(QAccessibleInterface* AInterface,
                                  const std::function<void(QAccessibleInterface&)>& AVisit) {
    if (AInterface == nullptr || !AInterface->isValid() || AInterface->state().invisible) {
        return;
    }
    AVisit(*AInterface);
    if (AInterface->role() == QAccessible::Table) {
        return;
    }
    for (int Child = 0; Child < AInterface->childCount(); ++Child) {
        KestrelWalkAccessible(AInterface->child(Child), AVisit);
    }
}

// Whether an editor is named on every platform: by its own name or a label's. Its accessible name
// alone will not do, as that is its value on Linux (drop-down lists, spin boxes with text).
inline bool KestrelEditorNamed(const QAccessibleInterface& AObject) {
    const auto* Editor = qobject_cast<const QWidget*>(AObject.object());
    if (Editor == nullptr || !Editor->accessibleName().trimmed().isEmpty()) {
        return true;
    }
    for (const QLabel* Label : Editor->window()->findChildren<QLabel*>()) {
        if (Label->buddy() == Editor) {
            return true;
        }
    }
    return false;
}

inline bool KestrelIsEditorRole(QAccessible::Role ARole) {
    return ARole == QAccessible::ComboBox || ARole == QAccessible::SpinBox ||
           ARole == QAccessible::EditableText;
}

// The shown interactive objects under AWindow without a name, each as "role class objectName".
inline QStringList KestrelUnnamedControls(QWidget* AWindow) {
    QStringList Unnamed;
    KestrelWalkAccessible(QAccessible::queryAccessibleInterface(AWindow), [&](QAccessibleInterface& Object) {
        const bool Editor = KestrelIsEditorRole(Object.role()) && !KestrelEditorNamed(Object);
        if (KestrelIsInteractiveRole(Object.role()) &&
            (Editor || Object.text(QAccessible::Name).trimmed().isEmpty())) {
            const QObject* Owner = Object.object();
            Unnamed << QStringLiteral("%1 %2 %3")
                           .arg(Object.role())
                           .arg(Owner ? Owner->metaObject()->className() : "-",
                                Owner ? Owner->objectName() : QString());
        }
    });
    return Unnamed;
}

// The accessible name of a widget as a screen reader hears it.
inline QString KestrelAccessibleName(QWidget* AWidget) {
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(AWidget);
    return Interface ? Interface->text(QAccessible::Name) : QString();
}

// Whether AEditor is announced with ALabel's text: as its name, or, for a drop-down list whose name
// is its value on Linux, through the label relation the screen reader reads first.
inline bool KestrelAnnouncedWithLabel(QWidget* AEditor, QLabel* ALabel) {
    QString Text = ALabel->text();
    Text.remove(u'&');
    QAccessibleInterface* Editor = QAccessible::queryAccessibleInterface(AEditor);
    if (Editor == nullptr) {
        return false;
    }
    if (Editor->text(QAccessible::Name) == Text) {
        return true;
    }
    QAccessibleInterface* Label = QAccessible::queryAccessibleInterface(ALabel);
    for (const auto& Relation : Editor->relations(QAccessible::Label)) {
        if (Editor->role() == QAccessible::ComboBox && Relation.first == Label) {
            return true;
        }
    }
    return false;
}

// Labels that do not name their editor: every label of a form row must have the row's editor as
// buddy, and every buddy must be announced with its label's text. Each as "label text".
inline QStringList KestrelUnlinkedLabels(QWidget* AWindow) {
    QStringList Unlinked;
    for (const QFormLayout* Form : AWindow->findChildren<QFormLayout*>()) {
        for (int Row = 0; Row < Form->rowCount(); ++Row) {
            const QLayoutItem* LabelItem = Form->itemAt(Row, QFormLayout::LabelRole);
            const QLayoutItem* FieldItem = Form->itemAt(Row, QFormLayout::FieldRole);
            const auto* Label = LabelItem ? qobject_cast<QLabel*>(LabelItem->widget()) : nullptr;
            if (Label != nullptr && FieldItem != nullptr && FieldItem->widget() != nullptr &&
                Label->buddy() != FieldItem->widget()) {
                Unlinked << Label->text();
            }
        }
    }
    for (QLabel* Label : AWindow->findChildren<QLabel*>()) {
        if (Label->buddy() != nullptr && !KestrelAnnouncedWithLabel(Label->buddy(), Label)) {
            Unlinked << Label->text();
        }
    }
    return Unlinked;
}

// Where Tab leads from AStart, by real key presses: each focused widget as AIdentify names it (an empty
// name ends the walk), consecutive stops in one editor (a date editor's parts) once, AStart first.
inline QStringList KestrelTabChain(QWidget* AStart, int AMaxSteps,
                                   const std::function<QString(QWidget*)>& AIdentify) {
    // Another window (a splash) may hold the activation; the keys must reach this one.
    QApplication::setActiveWindow(AStart->window());
    AStart->setFocus();
    if (!QTest::qWaitFor([&] { return AStart->hasFocus(); })) {
        return {};
    }
    QStringList Chain = {AIdentify(AStart)};
    for (int Step = 0; Step < AMaxSteps && QApplication::focusWidget() != nullptr; ++Step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString Stop = AIdentify(QApplication::focusWidget());
        if (Stop.isEmpty()) {
            break;
        }
        if (Stop != Chain.last()) {
            Chain << Stop;
        }
    }
    return Chain;
}
