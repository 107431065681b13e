#pragma once

#include "KestrelCollections.h"

#include <memory>

// A list in a block of references, grown in steps (4 below 9, 16 up to 64, then a quarter).
class TKestrelArrayList : public TKestrelAbstractList {
    KESTREL_CLASS(TKestrelArrayList, TKestrelAbstractList)

public:
    static constexpr int MaxListSize = 0x7FFFFFF;

    explicit TKestrelArrayList(bool IsItemOwner = true) : TKestrelAbstractList(IsItemOwner) {}
    ~TKestrelArrayList() override;

    int Capacity() const { return FCapacity; }
    // Below Count or above MaxListSize raises EKestrelCollectionError.
    void SetCapacity(int NewCapacity);

    using TKestrelAbstractCollection::Clear;
    int GetCount() const override { return FCount; }
    // Deletes from the last item to the first, then releases the block.
    void Clear(bool FreeObjects) override;
    TKestrelObject* GetItem(int Index) const override;
    std::unique_ptr<TKestrelAbstractListIterator> CreateListIterator(int Index) override;
    TKestrelObject* Delete(int Index, bool FreeObject) override;
    void Exchange(int FirstIndex, int SecondIndex) override;
    void Insert(int Index, TKestrelObject* AnItem) override;
    int IndexOf(const TKestrelObject* AnItem) const override;
    int LastIndexOf(const TKestrelObject* AnItem) const override;
    // Replaces the reference; frees nothing.
    virtual void SetItem(int Index, TKestrelObject* AnItem);

private:
    void Grow();
    // Opens a gap at Index (within the capacity) and puts AnItem there.
    void PlaceAt(int Index, TKestrelObject* AnItem);

    int FCapacity = 0;
    int FCount = 0;
    std::unique_ptr<TKestrelObject*[]> FItems;
};

// The list iterator over any list's positions; serves the array list.
class TKestrelListIterator : public TKestrelAbstractListIterator {
    KESTREL_CLASS(TKestrelListIterator, TKestrelAbstractListIterator)

public:
    // The caller has checked 0 <= Index <= Count.
    TKestrelListIterator(TKestrelAbstractList& AList, int Index) : FList(AList), FNextIndex(Index) {}

    bool HasNext() const override { return FNextIndex < FList.GetCount(); }
    TKestrelObject* Next() override;
    // With no returned element: the list's index error.
    TKestrelObject* Remove(bool FreeObject) override;
    void Add(TKestrelObject* AnItem) override;
    bool HasPrevious() const override { return FNextIndex > 0; }
    int NextIndex() const override { return FNextIndex; }
    TKestrelObject* Previous() override;
    int PreviousIndex() const override { return FNextIndex - 1; }

private:
    TKestrelAbstractList& FList;
    int FNextIndex;
    int FLastIndex = -1;
};

// A doubly linked ring around a sentinel node; positions are found by walking.
class TKestrelLinkedList : public TKestrelAbstractSequencedList {
    KESTREL_CLASS(TKestrelLinkedList, TKestrelAbstractSequencedList)

public:
    explicit TKestrelLinkedList(bool IsItemOwner = true);
    ~TKestrelLinkedList() override;

    int GetCount() const override { return FCount; }
    // Index outside 0..Count raises the index error.
    std::unique_ptr<TKestrelAbstractListIterator> CreateListIterator(int Index) override;

private:
    friend class TKestrelLinkedListIterator;

    struct TNode {
        TKestrelObject* Data = nullptr;
        TNode* Next = nullptr;
        TNode* Prev = nullptr;
    };

    // The node at Index (the sentinel at Count), walked from the nearer end.
    TNode* NodeAt(int Index);
    TNode* LinkBefore(TNode* Successor, TKestrelObject* AnItem);
    // Takes the node out of the ring; its own links stay, so that Relink can put it back.
    void Unlink(TNode* Node);
    void Relink(TNode* Node);

    int FCount = 0;
    TNode FHeader;
};

class TKestrelLinkedListIterator : public TKestrelAbstractListIterator {
    KESTREL_CLASS(TKestrelLinkedListIterator, TKestrelAbstractListIterator)

public:
    // The caller has checked 0 <= Index <= Count.
    TKestrelLinkedListIterator(TKestrelLinkedList& AList, int Index);

    bool HasNext() const override { return FNextIndex < FLinkedList.FCount; }
    TKestrelObject* Next() override;
    // With no returned element: "Illegaler Befehlsaufruf."
    TKestrelObject* Remove(bool FreeObject) override;
    void Add(TKestrelObject* AnItem) override;
    bool HasPrevious() const override { return FNextIndex > 0; }
    int NextIndex() const override { return FNextIndex; }
    TKestrelObject* Previous() override;
    int PreviousIndex() const override { return FNextIndex - 1; }

private:
    TKestrelLinkedList& FLinkedList;
    TKestrelLinkedList::TNode* FLastReturnedNode = nullptr;
    int FNextIndex;
    TKestrelLinkedList::TNode* FNextNode;
};
