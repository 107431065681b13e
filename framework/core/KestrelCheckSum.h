#pragma once

#include <QtGlobal>

#include <cstdint>

class TKestrelStream;

// A running checksum register. Value is the register as it stands, without any final
// transformation; it is kept between updates until Reset.
class TKestrelAbstractCheckSum {
public:
    virtual ~TKestrelAbstractCheckSum() = default;

    uint32_t Value() const { return FValue; }

    // Folds the stream in from its position, BufSize bytes at a time, until a read comes back short.
    void Update(TKestrelStream& Stream, int BufSize);
    void Update(const void* Data, qsizetype DataSize);

    // Folds Count bytes into Value and returns the new register.
    virtual uint32_t Calculate(const void* Data, qsizetype Count, uint32_t Value) const = 0;
    // Loads the start value.
    virtual void Reset() = 0;

protected:
    TKestrelAbstractCheckSum() = default;
    void SetValue(uint32_t AValue) { FValue = AValue; }

private:
    uint32_t FValue = 0;
};

// The CRC-32 of zlib and PNG (reflected polynomial EDB88320). The register starts at FFFFFFFF; the
// conventional CRC-32 of the data is Value xor FFFFFFFF.
class TKestrelCRC32 : public TKestrelAbstractCheckSum {
public:
    TKestrelCRC32() { Reset(); }

    uint32_t Calculate(const void* Data, qsizetype Count, uint32_t Value) const override;
    void Reset() override;
};
