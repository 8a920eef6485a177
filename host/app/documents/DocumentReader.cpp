/*
 * Classifies a path by its extension, ignoring case, and passes through the record parser's list
 * of readable molecule extensions.
 */
#include "app/documents/DocumentReader.h"

#include "app/chemistry/RecordParser.h"

#include <QFileInfo>

bool DocumentReader::IsQueryFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("chm") || suffix == QLatin1String("enc");
}

QStringList DocumentReader::MoleculeExtensions()
{
    return RecordParser::ReadableExtensions();
}
