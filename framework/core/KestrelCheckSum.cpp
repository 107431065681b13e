#include "KestrelCheckSum.h"

#include "KestrelConsts.h"
#include "KestrelExceptions.h"
#include "KestrelStreams.h"

#include <zlib.h>

#include <QByteArray>

void TKestrelAbstractCheckSum::Update(TKestrelStream& Stream, int BufSize) {
    // A read of zero bytes never comes back short: without this the loop would not end.
    if (BufSize <= 0) {
        throw EArgumentOutOfRangeException(LoadResString(KestrelConsts::SArgumentOutOfRange));
    }
    QByteArray Buffer(BufSize, Qt::Uninitialized);
    qint64 Count = 0;
    do {
        Count = Stream.Read(Buffer.data(), BufSize);
        if (Count > 0) {
            Update(Buffer.constData(), static_cast<qsizetype>(Count));
        }
    } while (Count == BufSize);
}

void TKestrelAbstractCheckSum::Update(const void* Data, qsizetype DataSize) {
    if (DataSize > 0) {
        FValue = Calculate(Data, DataSize, FValue);
    }
}

// zlib keeps the register inverted on both ends.
uint32_t TKestrelCRC32::Calculate(const void* Data, qsizetype Count, uint32_t Value) const {
    if (Count <= 0) {
        return Value;
    }
    const uLong Crc =
        crc32_z(Value ^ 0xFFFFFFFFu, static_cast<const Bytef*>(Data), static_cast<z_size_t>(Count));
    return static_cast<uint32_t>(Crc) ^ 0xFFFFFFFFu;
}

void TKestrelCRC32::Reset() {
    SetValue(0xFFFFFFFFu);
}
