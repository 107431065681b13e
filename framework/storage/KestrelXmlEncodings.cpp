#include "KestrelXmlEncodings.h"

#include "KestrelCodePage.h"

#include <libxml/encoding.h>

#include <array>

namespace {

// The code point of each byte; 0 for the bytes the code page leaves undefined, which
// KestrelFromWindows1252 passes as the control characters of their number.
std::array<char16_t, 256> MakeDecodeTable() {
    std::array<char16_t, 256> Table{};
    for (int Byte = 0; Byte < 256; ++Byte) {
        const char Bytes[] = {static_cast<char>(Byte)};
        const char16_t Unit = KestrelFromWindows1252(QByteArrayView(Bytes, 1)).at(0).unicode();
        const bool Undefined = Byte >= 0x80 && Byte < 0xA0 && Unit == Byte;
        Table[Byte] = Undefined ? 0 : Unit;
    }
    return Table;
}

int Utf8Length(char16_t Unit) {
    return Unit < 0x80 ? 1 : Unit < 0x800 ? 2 : 3;
}

}  // namespace

int KestrelWindows1252ToUtf8(unsigned char* Out, int* OutLength, const unsigned char* In, int* InLength) {
    static const std::array<char16_t, 256> DecodeTable = MakeDecodeTable();
    int Read = 0;
    int Written = 0;
    int Result = 0;
    while (Read < *InLength) {
        const char16_t Unit = DecodeTable[In[Read]];
        if (Unit == 0 && In[Read] != 0) {
            Result = -2;
            break;
        }
        const int Length = Utf8Length(Unit);
        if (Written + Length > *OutLength) {
            break;
        }
        if (Length == 1) {
            Out[Written] = static_cast<unsigned char>(Unit);
        } else if (Length == 2) {
            Out[Written] = static_cast<unsigned char>(0xC0 | (Unit >> 6));
            Out[Written + 1] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
        } else {
            Out[Written] = static_cast<unsigned char>(0xE0 | (Unit >> 12));
            Out[Written + 1] = static_cast<unsigned char>(0x80 | ((Unit >> 6) & 0x3F));
            Out[Written + 2] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
        }
        Written += Length;
        ++Read;
    }
    *InLength = Read;
    *OutLength = Written;
    return Result < 0 ? Result : Written;
}

void KestrelRegisterXmlEncodings() {
    static const bool Registered = [] {
        if (xmlCharEncodingHandlerPtr Own = xmlFindCharEncodingHandler("windows-1252")) {
            xmlCharEncCloseFunc(Own);
            return false;
        }
        // Made and registered at once; libxml2 keeps it for the life of the process.
        xmlNewCharEncodingHandler("windows-1252", KestrelWindows1252ToUtf8, nullptr);
        xmlAddEncodingAlias("windows-1252", "cp1252");
        return true;
    }();
    Q_UNUSED(Registered);
}
