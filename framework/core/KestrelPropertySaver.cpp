/*
 * Keeps the lists that tie properties of components to the places where their values are stored.
 * Component links own property links, and lookups walk a list in order and return the first match.
 * Copying goes down level by level, so the copy shares no link objects with its source.
 */
#include "KestrelPropertySaver.h"

#include "KestrelStrUtils.h"

#include <algorithm>

QString TKestrelPropertyLink::StoredPath() const {
    return JoinWithSeparator(FStoredKey, FStoredName, QStringLiteral("\\"));
}

void TKestrelPropertyLink::Assign(const TKestrelPropertyLink& Source) {
    FPath = Source.FPath;
    FStoredKey = Source.FStoredKey;
    FStoredName = Source.FStoredName;
}

TKestrelPropertyLink& TKestrelPropertyLinks::Add() {
    // Items are held by pointer, so a reference returned earlier survives the growth of the
    // vector.
    FItems.push_back(std::make_unique<TKestrelPropertyLink>());
    return *FItems.back();
}

TKestrelPropertyLink* TKestrelPropertyLinks::FindProperty(const QString& APath) const {
    const auto Found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& Link) {
        return Link->Path().compare(APath, Qt::CaseInsensitive) == 0;
    });
    return Found == FItems.end() ? nullptr : Found->get();
}

void TKestrelPropertyLinks::Assign(const TKestrelPropertyLinks& Source) {
    // Without this guard a self-assignment would clear the very links it is about to copy.
    if (&Source == this) {
        return;
    }
    FItems.clear();
    for (const auto& Link : Source.FItems) {
        Add().Assign(*Link);
    }
}

void TKestrelComponentLink::Assign(const TKestrelComponentLink& Source) {
    FComponent = Source.FComponent;
    FProperties.Assign(Source.FProperties);
}

TKestrelComponentLink& TKestrelComponentLinks::Add() {
    FItems.push_back(std::make_unique<TKestrelComponentLink>());
    return *FItems.back();
}

TKestrelComponentLink* TKestrelComponentLinks::FindComponent(const QObject* AComponent) const {
    // A null AComponent matches the first link whose component has been destroyed, since its
    // watched pointer has become null.
    const auto Found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& Link) { return Link->Component() == AComponent; });
    return Found == FItems.end() ? nullptr : Found->get();
}

TKestrelPropertyLink* TKestrelComponentLinks::FindProperty(const QObject* AComponent,
                                                           const QString& APath) const {
    const TKestrelComponentLink* Link = FindComponent(AComponent);
    return Link == nullptr ? nullptr : Link->Properties().FindProperty(APath);
}

void TKestrelComponentLinks::RemoveComponent(const QObject* AComponent) {
    const auto Found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& Link) { return Link->Component() == AComponent; });
    // Pointers to the erased link or to its property links dangle afterwards.
    if (Found != FItems.end()) {
        FItems.erase(Found);
    }
}

void TKestrelComponentLinks::Assign(const TKestrelComponentLinks& Source) {
    if (&Source == this) {
        return;
    }
    FItems.clear();
    for (const auto& Link : Source.FItems) {
        Add().Assign(*Link);
    }
}
