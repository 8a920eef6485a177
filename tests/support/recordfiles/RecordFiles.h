#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QTemporaryDir;

// Molecule file contents for the tests of cutting, reading and showing records; Qt Core and zlib only, so that the
// records room's test can use them too.

// The records of an SD file, each with its "$$$$" line; none when it cannot be read.
QList<QByteArray> SdRecords(const QString& path);

// The contents compressed with gzip, by way of a scratch file in the folder.
QByteArray Gzipped(const QByteArray& contents, const QTemporaryDir& folder);
