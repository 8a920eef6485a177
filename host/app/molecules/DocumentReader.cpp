/*
 * Chooses how a document is loaded. A file problem is reported and gives null. A .chm or .enc file
 * goes to QueryFileReader. Without a Qt application object, MoleculeFileReader reads the file in
 * one go. Otherwise a RecordIndexer is opened and handed to MoleculeLoader.
 */
#include "app/molecules/DocumentReader.h"

#include "app/molecules/MoleculeFileReader.h"
#include "app/molecules/MoleculeLoader.h"
#include "app/molecules/QueryFileReader.h"
#include "app/molecules/RecordIndexer.h"
#include "app/molecules/RecordParser.h"

#include "chem/ChemDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

boost::shared_ptr<ChemDoc> DocumentReader::Read(const QString& path, QStringList& problems)
{
    QString problem = MoleculeFileReader::FileProblem(path);
    if (!problem.isEmpty()) {
        problems << QStringLiteral("%1: the document %2").arg(QDir::toNativeSeparators(path), problem);
        return {};
    }
    if (IsQueryFile(path))
        return QueryFileReader::Read(path, problems);
    // Without a QCoreApplication instance, the indexer and loader are not used.
    if (!QCoreApplication::instance())
        return MoleculeFileReader::Read(path, problems);
    // The indexer is owned here until Start takes it; when Open fails, it is freed on return.
    auto indexer = std::make_unique<RecordIndexer>(path);
    if (!indexer->Open(problem)) {
        problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), problem);
        return {};
    }
    return MoleculeLoader::Start(std::move(indexer));
}

bool DocumentReader::IsQueryFile(const QString& path)
{
    // The suffix is lower-cased, so "CHM" counts as well.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("chm") || suffix == QLatin1String("enc");
}

QStringList DocumentReader::MoleculeExtensions()
{
    return RecordParser::ReadableExtensions();
}
