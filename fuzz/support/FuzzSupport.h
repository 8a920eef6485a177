#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

// Shared by the fuzz targets: the one QApplication, text decoding of the raw input and property checks.
namespace Fuzz {

// Creates the QApplication, on Qt's offscreen platform, the first time it is called. Qt's warnings (about file
// names with a NUL character, for instance) are dropped: they would flood the fuzzer's output.
void EnsureApplication();

// Delivers the events that widgets posted during a run, deferred deletes included, so that nothing piles up from
// one run to the next: no event loop runs here.
void FlushEvents();

// The input as text: UTF-8 (invalid sequences become U+FFFD), so the fuzzer finds names and separators easily.
std::wstring Utf8Text(const std::uint8_t* data, std::size_t size);
// The input as raw wide characters, four bytes each, taken modulo 0x110000: every code point a UTF-16 host text can
// carry, lone surrogates included, which no UTF-8 decoding yields.
std::wstring RawWideText(const std::uint8_t* data, std::size_t size);

// Writes a finding to stderr and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* property, const QString& detail);

inline void Check(bool holds, const char* property, const QString& detail = QString())
{
    if (!holds)
        Fail(property, detail);
}

}
