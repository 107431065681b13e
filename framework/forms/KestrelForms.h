#pragma once

#include "KestrelPropertySaver.h"
#include "KestrelStorage.h"

#include <QPointer>
#include <QRect>
#include <QShowEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// A window's normal-position frame rectangle and its show state (1 normal, 2 minimised, 3 maximised,
// the values the stored "FormState" has always held).
struct TKestrelWindowPlacement {
    QRect NormalPosition;
    int ShowCmd = 1;
};

TKestrelWindowPlacement KestrelGetWindowPlacement(const QWidget& Window);
void KestrelSetWindowPlacement(QWidget& Window, const TKestrelWindowPlacement& Placement);

using TKestrelNotifyEvent = std::function<void(QObject* Sender)>;

// What a form keeps in the preferences store: its placement under StorageKey and the linked
// properties of its components.
class TKestrelFormStorage {
public:
    TKestrelStorage* Storage() const { return FStorage; }
    // Watched: once the store is destroyed, Storage() is none.
    void SetStorage(TKestrelStorage* Value) { FStorage = Value; }
    const QString& StorageKey() const { return FStorageKey; }
    // Leading and trailing "\" and "/" are stripped.
    void SetStorageKey(const QString& Value);
    TKestrelComponentLinks& StorageLinks() { return FStorageLinks; }
    bool StorePlacement() const { return FStorePlacement; }
    void SetStorePlacement(bool Value) { FStorePlacement = Value; }
    bool StoreComponents() const { return FStoreComponents; }
    void SetStoreComponents(bool Value) { FStoreComponents = Value; }
    void SetOnLoadProperties(TKestrelNotifyEvent Value) { FOnLoadProperties = std::move(Value); }
    void SetOnSaveProperties(TKestrelNotifyEvent Value) { FOnSaveProperties = std::move(Value); }

    // The sizes are read back only for a window that can be resized.
    void RestorePlacement(QWidget& Window) const;
    void SavePlacement(const QWidget& Window) const;
    void LoadProperties(QObject* Sender) const;
    void SaveProperties(QObject* Sender) const;

private:
    bool IsActive() const { return FStorage && FStorage->Active(); }
    bool CanStorePlacement() const { return IsActive() && FStorePlacement && !FStorageKey.isEmpty(); }
    template <class TVisit>
    void ForEachLink(TVisit Visit) const;

    QPointer<TKestrelStorage> FStorage;
    QString FStorageKey;
    TKestrelComponentLinks FStorageLinks;
    bool FStorePlacement = false;
    bool FStoreComponents = false;
    TKestrelNotifyEvent FOnLoadProperties;
    TKestrelNotifyEvent FOnSaveProperties;
};

// The lifecycle every window of the program shares, over a widget class TBase. Create a form with
// KestrelCreateForm and free it with KestrelFreeForm (or through its owner's protocol), so that the
// steps after construction and before destruction reach the most derived class.
template <class TBase>
class TKestrelFormLifecycle : public TBase, public TKestrelFormStorage {
public:
    using TBase::TBase;

    // The stored properties are loaded once the form is fully constructed.
    virtual void AfterConstruction() {
        FormCreate();
        FRestored = false;
        LoadProperties();
    }
    // Properties, then placement are saved while the form is still whole.
    virtual void BeforeDestruction() {
        SaveProperties();
        SavePlacement();
        FormDestroy();
    }
    // True only while the session's query before logoff or shutdown is handled.
    bool IsShutdownQuery() const { return FShutdownQuery; }

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormDestroy() {}

    virtual void RestorePlacement() { TKestrelFormStorage::RestorePlacement(*this); }
    virtual void LoadProperties() { TKestrelFormStorage::LoadProperties(this); }
    virtual void SavePlacement() { TKestrelFormStorage::SavePlacement(*this); }
    virtual void SaveProperties() { TKestrelFormStorage::SaveProperties(this); }

    void showEvent(QShowEvent* Event) override {
        TBase::showEvent(Event);
        FormShow();
        if (!FRestored) {
            RestorePlacement();
            FRestored = true;
        }
    }

    // Runs AQuery with the shutdown-query flag set, also when it raises.
    template <class TQuery>
    void HandleShutdownQuery(TQuery AQuery) {
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } Reset{FShutdownQuery};
        FShutdownQuery = true;
        AQuery();
    }

private:
    bool FRestored = false;
    bool FShutdownQuery = false;
};

// The program's ordinary form. OnCacheQuery is asked by a form container before it caches the form;
// OnFocusChanged follows the focused control within the form.
class TKestrelForm : public TKestrelFormLifecycle<QWidget> {
public:
    using TCacheQueryEvent = std::function<void(QObject* Sender, bool& MayCache)>;
    using TFocusChangedEvent = std::function<void(QObject* Sender, QWidget* Control)>;

    explicit TKestrelForm(QWidget* AOwner = nullptr);
    ~TKestrelForm() override;

    void SetOnCacheQuery(TCacheQueryEvent Value) { FOnCacheQuery = std::move(Value); }
    void SetOnFocusChanged(TFocusChangedEvent Value) { FOnFocusChanged = std::move(Value); }
    bool CacheQuery();
    // A close query for an embedding container: true when the form agrees to be closed.
    virtual bool CloseQuery() { return true; }

private:
    void Handle_FocusChanged(QWidget* Old, QWidget* Now);

    TCacheQueryEvent FOnCacheQuery;
    TFocusChangedEvent FOnFocusChanged;
    QMetaObject::Connection FFocusConnection;
};

// Two-phase creation and destruction of forms.
template <class T, class... Args>
T* KestrelCreateForm(Args&&... args) {
    auto* Form = new T(std::forward<Args>(args)...);
    Form->AfterConstruction();
    return Form;
}

template <class T>
void KestrelFreeForm(T* Form) {
    if (Form) {
        Form->BeforeDestruction();
        delete Form;
    }
}

struct TKestrelFormDeleter {
    void operator()(TKestrelForm* Form) const { KestrelFreeForm(Form); }
};
using TKestrelOwnedForm = std::unique_ptr<TKestrelForm, TKestrelFormDeleter>;
