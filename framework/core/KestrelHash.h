#pragma once

#include <QByteArray>
#include <QString>

// A hash of a string's UTF-8 bytes.
class TKestrelAbstractHash {
public:
    explicit TKestrelAbstractHash(const QString& AValue);
    virtual ~TKestrelAbstractHash() = default;

    // 0 for an empty value, otherwise Calculate.
    int GetHashCode() const;

protected:
    virtual int Calculate() const = 0;
    const QByteArray& Value() const { return FValue; }

private:
    QByteArray FValue;
};

// The System V object-file symbol hash.
class TKestrelELFHash : public TKestrelAbstractHash {
public:
    using TKestrelAbstractHash::TKestrelAbstractHash;

    static int Calculate(const char* Data, qsizetype Size);

protected:
    int Calculate() const override;
};

template <class THashClass>
int HashString(const QString& AValue) {
    return THashClass(AValue).GetHashCode();
}

// The hash code of strings, GUIDs and data objects in hashed collections.
int ElfHash(const QString& AValue);
