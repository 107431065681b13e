#include "KestrelGraphics.h"

#include "KestrelStreams.h"

#include <algorithm>

void TKestrelGraphic::LoadFromStream(TKestrelStream& AStream) {
    // Read to the end in steps: not every stream can tell its size.
    constexpr qint64 Step = 64 * 1024;
    QByteArray Data;
    for (qint64 Got = Step; Got > 0;) {
        const qsizetype Old = Data.size();
        Data.resize(Old + Step);
        Got = std::max<qint64>(AStream.Read(Data.data() + Old, Step), 0);
        Data.resize(Old + Got);
    }
    FData = std::move(Data);
}

void TKestrelGraphic::SaveToStream(TKestrelStream& AStream) const {
    AStream.WriteBuffer(FData.constData(), FData.size());
}
