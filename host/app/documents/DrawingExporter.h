#pragma once

#include <QString>

#include <cstddef>
#include <functional>

class OpenedFile;

// Writes what a molecule document's records are drawn as: for each record, "<file name>.<position>.mol", the drawn
// molecule as a molfile (2D coordinates, Kekule bonds, wedges, charges, isotopes, radicals, hydrogens only where
// drawn), and "<file name>.<position>.svg", the drawing; positions are 1-based.
class DrawingExporter
{
public:
    static constexpr std::size_t MaxRecords = 10000;
    using Report = std::function<void(const QString& problem)>;

    // Returns false when a record could not be read or a file not written; each such problem, and the note that
    // only the first MaxRecords records were written, goes to report. Query documents have no records to draw.
    static bool Export(const OpenedFile& file, const QString& folder, const Report& report);
};
