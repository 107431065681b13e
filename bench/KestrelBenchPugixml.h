#pragma once

#include "KestrelBenchClock.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <stdexcept>

// pugixml's DOM parse of the same bytes: the reference that the XML load is measured against.

// CPU seconds of pugixml's parse alone, copying the bytes.
inline double TimedPugixmlParse(const QByteArray& Bytes) {
    pugi::xml_document Document;
    const double Start = CpuSeconds();
    const pugi::xml_parse_result Result =
        Document.load_buffer(Bytes.constData(), Bytes.size(), pugi::parse_default | pugi::parse_doctype);
    const double Elapsed = CpuSeconds() - Start;
    if (!Result) {
        throw std::runtime_error(Result.description());
    }
    return Elapsed;
}

// CPU seconds of pugixml's parse in place over a copy of Bytes made beforehand: its fastest form.
inline double TimedPugixmlParseInPlace(const QByteArray& Bytes) {
    QByteArray Copy(Bytes.constData(), Bytes.size());
    pugi::xml_document Document;
    const double Start = CpuSeconds();
    const pugi::xml_parse_result Result = Document.load_buffer_inplace(
        Copy.data(), Copy.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata);
    const double Elapsed = CpuSeconds() - Start;
    if (!Result) {
        throw std::runtime_error(Result.description());
    }
    return Elapsed;
}
