#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>

#include <cstdint>

class TKestrelStream;

// The stored drawing values, as plain values without any drawing code: a GUI adapter turns them
// into its own colours, brushes, pens, fonts and images.

// A colour exactly as stored: 00BBGGRR for an RGB colour, FFxxxxxx for a system colour (its
// index in the low byte), and the special values below. No conversion takes place.
struct TKestrelColor {
    int32_t Value = 0;

    static constexpr int32_t SystemColorFlag = static_cast<int32_t>(0xFF000000u);
    bool IsSystemColor() const { return (Value & SystemColorFlag) == SystemColorFlag; }

    friend bool operator==(const TKestrelColor&, const TKestrelColor&) = default;
};

namespace KestrelColors {
inline constexpr TKestrelColor clBlack{0x000000};
inline constexpr TKestrelColor clWhite{0xFFFFFF};
inline constexpr TKestrelColor clWindowText{static_cast<int32_t>(0xFF000008u)};
inline constexpr TKestrelColor clNone{0x1FFFFFFF};
inline constexpr TKestrelColor clDefault{0x20000000};
}  // namespace KestrelColors

// The stored ordinals. A byte outside the named range is kept as it is.
enum TKestrelBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

enum TKestrelPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

enum TKestrelPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

// Bit i of the stored style byte.
enum TKestrelFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TKestrelFontStyles, TKestrelFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKestrelFontStyles)

struct TKestrelBrush {
    TKestrelColor Color = KestrelColors::clWhite;
    TKestrelBrushStyle Style = bsSolid;

    friend bool operator==(const TKestrelBrush&, const TKestrelBrush&) = default;
};

struct TKestrelPen {
    TKestrelColor Color = KestrelColors::clBlack;
    TKestrelPenMode Mode = pmCopy;
    TKestrelPenStyle Style = psSolid;
    int32_t Width = 1;

    friend bool operator==(const TKestrelPen&, const TKestrelPen&) = default;
};

struct TKestrelFont {
    QString Name;
    TKestrelColor Color = KestrelColors::clWindowText;
    int32_t Size = 8;  // points
    TKestrelFontStyles Style;

    friend bool operator==(const TKestrelFont&, const TKestrelFont&) = default;
};

// A graphic as stored: the name of its graphic class and the bytes that class writes as its own
// stream form (for a bitmap a complete bitmap file). The class name is the "graphic class" a
// reader is asked for; decoding the bytes is left to the GUI.
class TKestrelGraphic {
public:
    explicit TKestrelGraphic(QString AClassName) : FClassName(std::move(AClassName)) {}
    TKestrelGraphic(QString AClassName, QByteArray AData)
        : FClassName(std::move(AClassName)), FData(std::move(AData)) {}

    const QString& ClassName() const { return FClassName; }
    const QByteArray& Data() const { return FData; }
    void SetData(QByteArray AData) { FData = std::move(AData); }
    bool Empty() const { return FData.isEmpty(); }

    // Takes the stream's bytes from its position to its end.
    void LoadFromStream(TKestrelStream& AStream);
    void SaveToStream(TKestrelStream& AStream) const;

    friend bool operator==(const TKestrelGraphic&, const TKestrelGraphic&) = default;

private:
    QString FClassName;
    QByteArray FData;
};
