#pragma once

#include "app/records/RecordScanner.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// How large one record may be before it is refused unread: a record beyond either limit costs the toolkit minutes
// and gigabytes, and no public ligand or protein file comes near them. Both are settings (organisation "Orra",
// application "OrraHost"), read when a file is opened.
struct RecordLimits
{
    static constexpr std::uint64_t DefaultBytes = 16ull * 1024 * 1024;
    static constexpr std::uint64_t DefaultAtoms = 8000;

    std::uint64_t bytes = DefaultBytes;
    std::uint64_t atoms = DefaultAtoms;

    // The user's settings, keys "Molecules/RecordBytesLimit" and "Molecules/RecordAtomsLimit"; a missing, unreadable
    // or non-positive value is the default.
    static RecordLimits Configured();

    // The number of atoms the record's text states, or at most holds, for the formats that say so without parsing;
    // none for the others.
    static std::optional<std::uint64_t> StatedAtoms(RecordFormat format, const std::string& bytes);
    // Why a record of that many bytes is refused; empty when it is within the limit.
    QString BytesProblem(std::uint64_t length) const;
    QString AtomsProblem(std::uint64_t count) const;
};
