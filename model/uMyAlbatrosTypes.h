#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

// The enumerations shared by the teacher data model and the views. Persisted ones are stored as one
// byte holding the ordinal, so the order of the values is part of the file formats.

enum class TAbsenceBehaviour : uint8_t { abNone, abUpdate, abSummarize };

enum class TColumnCustomizationType : uint8_t { ccVisibility, ccEditability };

// A set of TColumnCustomizationType; bit n stands for the value of ordinal n, as in the files.
class TColumnCustomization {
public:
    constexpr TColumnCustomization() = default;
    constexpr TColumnCustomization(std::initializer_list<TColumnCustomizationType> Values) {
        for (const TColumnCustomizationType Value : Values) {
            Include(Value);
        }
    }
    static constexpr TColumnCustomization FromBits(uint8_t Bits) {
        TColumnCustomization Result;
        Result.FBits = Bits;
        return Result;
    }

    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool Contains(TColumnCustomizationType Value) const { return (FBits & Bit(Value)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(TColumnCustomizationType Value) { FBits |= Bit(Value); }
    constexpr void Exclude(TColumnCustomizationType Value) { FBits &= static_cast<uint8_t>(~Bit(Value)); }
    constexpr bool operator==(const TColumnCustomization&) const = default;

private:
    static constexpr uint8_t Bit(TColumnCustomizationType Value) {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(Value));
    }

    uint8_t FBits = 0;
};

enum class TGradeTypes : uint8_t { gtValue, gtPoints, gtFill };

enum class TFileLoadTimeType : uint8_t { lfBefore, lfAfter };

enum class TMyAlbatrosViews : uint8_t { viewWelcome, viewSubjects, viewStudents };

// The kind of a teacher data file, told by its extension.
enum class TProjectFileKind : uint8_t { pfkNone, pfkBinary, pfkEncryptedXml, pfkPlainXml };

// "Noten", "Punkte" or "Text"; a null variant for an ordinal outside the enumeration.
QVariant GradeTypeDisplayName(TGradeTypes GradeType);

// The kind by the text after the last "." of the name's last part (after the last "\", "/" or ":"),
// compared case-sensitively: "qvb" and "qvb7" binary, "qvbx" encrypted XML, "qvbxr" plain XML.
TProjectFileKind ProjectFileKind(const QString& FileName);
// The text after that last ".", without it; empty when the name's last part has no dot.
QString ProjectFileExtension(const QString& FileName);
