/*
 * Writes each record of an opened molecule file into a chosen folder as a molfile and an SVG
 * drawing, named after the file with the record's 1-based number. Records are parsed through the
 * file's library and drawn with StructureDepictor at a fixed size. Each failure is reported
 * through the callback and the loop moves on to the next record.
 */
#include "app/documents/DrawingExporter.h"

#include "app/chemistry/StructureDepictor.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/documents/OpenedFile.h"

#include "chem/ChemDoc.h"
#include "chem/Object.h"
#include "chem/TreeRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr int DrawingWidth = 400;
constexpr int DrawingHeight = 300;

bool Write(const QString& path, const std::string& contents, const DrawingExporter::Report& report)
{
    // QSaveFile replaces the target only on commit. If any step fails, the report names the path
    // and Qt's error text.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(contents.data(), static_cast<qint64>(contents.size())) == static_cast<qint64>(contents.size()) &&
        file.commit())
        return true;
    report(QStringLiteral("%1: cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}

}

bool DrawingExporter::Export(const OpenedFile& file, const QString& folder, const Report& report)
{
    MoleculeLibrary* library = file.Library();
    // A file without a library has no records to draw and counts as written.
    if (!library)
        return true;
    const QString path = file.Path();
    const QString stem = QDir(folder).filePath(QFileInfo(path).fileName());
    const TreeRoot& root = *file.Document()->GetTreeRoot();
    // Only records known to both the library and the document tree are drawn.
    const std::size_t count = std::min(library->Count(), root.GetChildCount());
    // Beyond MaxRecords the extra records are skipped with one notice, and the skip does not count
    // as a failure.
    if (count > MaxRecords)
        report(QStringLiteral("%1: only the drawings of the first %2 of its %3 records were written")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(MaxRecords)
                   .arg(count));
    bool written = true;
    for (std::size_t record = 0; record < std::min(count, MaxRecords); ++record) {
        const auto parsed = library->Parse(record, root.GetChild(record)->GetLabel());
        if (!parsed->read) {
            report(QStringLiteral("%1: record %2 could not be read (%3)")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(record + 1)
                       .arg(parsed->problem.isEmpty() ? QStringLiteral("Open Babel gave no reason") : parsed->problem));
            written = false;
            continue;
        }
        StructureDepictor::Request request;
        request.graph = parsed->graph;
        request.width = DrawingWidth;
        request.height = DrawingHeight;
        const StructureDepictor::Result drawn = StructureDepictor::Depict(request);
        // For example, record 3 of a.sdf becomes a.sdf.3.mol and a.sdf.3.svg in the folder.
        const QString name = QStringLiteral("%1.%2").arg(stem).arg(record + 1);
        if (!drawn.problem.empty()) {
            report(QStringLiteral("%1: record %2 could not be drawn (%3)")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(record + 1)
                       .arg(QString::fromStdString(drawn.problem)));
            written = false;
            continue;
        }
        // The SVG is attempted only after the molfile is written. Because written comes last in
        // the expression, one failed record keeps the overall result false while later records are
        // still written.
        written = Write(name + QStringLiteral(".mol"), drawn.molfile, report) &&
                  Write(name + QStringLiteral(".svg"), drawn.svg, report) && written;
    }
    return written;
}
