/*
 * Keeps method references in two vectors that share one index, so every change touches both;
 * searches are linear and compare code and receiver together.
 */
#include "KestrelMethodList.h"

#include "KestrelConsts.h"

void TKestrelMethodList::Add(const TKestrelMethodRef& AnItem) {
    FCodeList.push_back(AnItem.Code);
    FDataList.push_back(AnItem.Data);
}

void TKestrelMethodList::Clear() {
    FCodeList.clear();
    FDataList.clear();
}

// The check comes first because erasing outside the vector is undefined; later entries move down
// by one.
void TKestrelMethodList::Delete(int Index) {
    CheckIndex(Index);
    FCodeList.erase(FCodeList.begin() + Index);
    FDataList.erase(FDataList.begin() + Index);
}

int TKestrelMethodList::IndexOf(const TKestrelMethodRef& AnItem) const {
    for (int Index = 0; Index < Count(); ++Index) {
        if (FCodeList[Index] == AnItem.Code && FDataList[Index] == AnItem.Data) {
            return Index;
        }
    }
    return -1;
}

void TKestrelMethodList::Remove(const TKestrelMethodRef& AnItem) {
    const int Index = IndexOf(AnItem);
    // An absent entry is ignored, so removing twice does no harm unless a duplicate was added.
    if (Index >= 0) {
        Delete(Index);
    }
}

TKestrelMethodRef TKestrelMethodList::GetItem(int Index) const {
    CheckIndex(Index);
    return {FCodeList[Index], FDataList[Index]};
}

void TKestrelMethodList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) {
        throw EKestrelCollectionError(FormatResString(KestrelConsts::SListIndexError, {Index}));
    }
}
