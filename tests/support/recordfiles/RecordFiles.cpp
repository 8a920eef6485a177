/*
 * Splits an SD file into records at its "$$$$" lines, and gzip-compresses bytes with zlib by
 * writing them to a scratch file and reading that file back.
 */
#include "RecordFiles.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

QList<QByteArray> SdRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> records;
    QByteArray record;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        record += line;
        // Lines after the last "$$$$" line are never added to records.
        if (line.startsWith("$$$$")) {
            records << record;
            record.clear();
        }
    }
    return records;
}

QByteArray Gzipped(const QByteArray& contents, const QTemporaryDir& folder)
{
    // Every call uses the same scratch.gz name, overwriting the file from an earlier call in that
    // folder.
    const QString path = folder.filePath("scratch.gz");
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
    gzwrite(file, contents.constData(), static_cast<unsigned>(contents.size()));
    gzclose(file);
    return ReadFile(path);
}
