/*
 * Drives the pull parser alone over the same bytes twice, first stopping at the root's end tag,
 * then also checking what follows it.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "KestrelXmlParser.h"

#include <atomic>
#include <string>

namespace FuzzTargets {

namespace {

// Storing the sum here gives the reads in ParseAll a use, so they are not dropped as dead code.
std::atomic<size_t> Touched;

// Walks every event and touches every text and attribute, so that a view past its bytes trips the
// address sanitizer.
void ParseAll(const QByteArray& Content, bool CheckAfterRoot) {
    TKestrelMemoryStream Stream(Content);
    TKestrelXmlParser Parser(Stream, CheckAfterRoot);
    size_t Sum = 0;
    while (const TKestrelXmlParser::TEvent* Event = Parser.Next()) {
        for (const char C : Event->Text) {
            Sum += static_cast<unsigned char>(C);
        }
        for (uint32_t I = 0; I < Event->AttributeCount; ++I) {
            Sum +=
                Event->Attributes[I].Value.size() + std::char_traits<char>::length(Event->Attributes[I].Name);
        }
        // Text events carry a null name, which length must not be given.
        if (Event->Name) {
            Sum += std::char_traits<char>::length(Event->Name);
        }
    }
    Touched.store(Sum, std::memory_order_relaxed);
}

}  // namespace

void XmlParser(const uint8_t* Data, size_t Size) {
    const QByteArray Content = Bytes(Data, Size);
    Refusable([&] { ParseAll(Content, false); });
    // Wrapped separately, so this pass runs even when the first was refused.
    Refusable([&] { ParseAll(Content, true); });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::XmlParser)
