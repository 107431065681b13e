#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

// Which property of a window's component is kept where: Path is the property path on the component
// ("Font\Size" for a nested one), StoredKey the key below the window's key, StoredName the value name.
class TKestrelPropertyLink {
public:
    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    const QString& StoredKey() const { return FStoredKey; }
    void SetStoredKey(const QString& Value) { FStoredKey = Value; }
    const QString& StoredName() const { return FStoredName; }
    void SetStoredName(const QString& Value) { FStoredName = Value; }
    // StoredKey + "\" + StoredName, or the two joined without "\" when one is empty.
    QString StoredPath() const;

    void Assign(const TKestrelPropertyLink& Source);

private:
    QString FPath;
    QString FStoredKey;
    QString FStoredName;
};

// An owning, ordered collection of property links.
class TKestrelPropertyLinks {
public:
    TKestrelPropertyLinks() = default;
    TKestrelPropertyLinks(const TKestrelPropertyLinks&) = delete;
    TKestrelPropertyLinks& operator=(const TKestrelPropertyLinks&) = delete;

    TKestrelPropertyLink& Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TKestrelPropertyLink& Items(int Index) const { return *FItems.at(Index); }
    // The first link whose Path equals APath without regard to case, or none.
    TKestrelPropertyLink* FindProperty(const QString& APath) const;
    void Clear() { FItems.clear(); }
    // Replaces the links with copies of Source's.
    void Assign(const TKestrelPropertyLinks& Source);

private:
    std::vector<std::unique_ptr<TKestrelPropertyLink>> FItems;
};

// The links of one component. The component is watched: once it is destroyed, Component() is none.
class TKestrelComponentLink {
public:
    QObject* Component() const { return FComponent; }
    void SetComponent(QObject* Value) { FComponent = Value; }
    TKestrelPropertyLinks& Properties() { return FProperties; }
    const TKestrelPropertyLinks& Properties() const { return FProperties; }
    void SetProperties(const TKestrelPropertyLinks& Value) { FProperties.Assign(Value); }

    void Assign(const TKestrelComponentLink& Source);

private:
    QPointer<QObject> FComponent;
    TKestrelPropertyLinks FProperties;
};

// An owning, ordered collection of component links.
class TKestrelComponentLinks {
public:
    TKestrelComponentLinks() = default;
    TKestrelComponentLinks(const TKestrelComponentLinks&) = delete;
    TKestrelComponentLinks& operator=(const TKestrelComponentLinks&) = delete;

    TKestrelComponentLink& Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TKestrelComponentLink& Items(int Index) const { return *FItems.at(Index); }
    // The first link of AComponent, or none.
    TKestrelComponentLink* FindComponent(const QObject* AComponent) const;
    // The property link APath of AComponent's first link, or none.
    TKestrelPropertyLink* FindProperty(const QObject* AComponent, const QString& APath) const;
    // Frees the first link of AComponent.
    void RemoveComponent(const QObject* AComponent);
    void Assign(const TKestrelComponentLinks& Source);

private:
    std::vector<std::unique_ptr<TKestrelComponentLink>> FItems;
};
