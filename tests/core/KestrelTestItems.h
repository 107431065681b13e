#pragma once

#include "KestrelClasses.h"

#include <QString>

#include <gtest/gtest.h>

// A value item that counts its live instances: equal, ordered and hashed by Value; its free can
// be refused to exercise the failure paths.
class TCountedItem : public TKestrelPersistent {
    KESTREL_CLASS(TCountedItem, TKestrelPersistent)

public:
    static inline int Live = 0;

    explicit TCountedItem(int AValue = 0, QString AName = QString()) : Value(AValue), Name(std::move(AName)) {
        ++Live;
    }
    ~TCountedItem() override { --Live; }

    void BeforeDestruction() override {
        if (RefuseFree) {
            throw EKestrelException(QStringLiteral("refused"));
        }
    }
    void Assign(const TKestrelObject* AnObject) override {
        const auto* Other = dynamic_cast<const TCountedItem*>(AnObject);
        if (!Other) {
            inherited::Assign(AnObject);
            return;
        }
        Value = Other->Value;
        Name = Other->Name;
    }
    int Compare(const TKestrelObject* AnObject) const override {
        const int OtherValue = static_cast<const TCountedItem*>(AnObject)->Value;
        return (Value > OtherValue) - (Value < OtherValue);
    }
    bool Equals(const TKestrelObject* AnObject) const override {
        const auto* Other = dynamic_cast<const TCountedItem*>(AnObject);
        return Other && Other->Value == Value;
    }
    int GetHashCode() const override { return Value; }

    int Value;
    QString Name;
    bool RefuseFree = false;
};

// Checks that every test frees exactly what it made.
class TCountedItemTest : public ::testing::Test {
protected:
    void SetUp() override { TCountedItem::Live = 0; }
    void TearDown() override { EXPECT_EQ(TCountedItem::Live, 0) << "items leaked or freed twice"; }
};

inline TCountedItem* Item(int Value, const char* Name = "") {
    return KestrelCreate<TCountedItem>(Value, QString::fromLatin1(Name));
}

inline int ValueOf(const TKestrelObject* AnItem) {
    return static_cast<const TCountedItem*>(AnItem)->Value;
}
inline QString NameOf(const TKestrelObject* AnItem) {
    return static_cast<const TCountedItem*>(AnItem)->Name;
}

// Runs Body and checks that it raises E with exactly Message.
template <class E, class F>
void ExpectError(F Body, const char* Message) {
    try {
        Body();
        ADD_FAILURE() << "no exception, expected: " << Message;
    } catch (const E& Error) {
        EXPECT_EQ(Error.Message(), QString::fromUtf8(Message));
    }
}
