#include "app/documents/DocumentReader.h"

#include "app/chemistry/RecordParser.h"
#include "app/documents/MoleculeFileReader.h"
#include "app/documents/MoleculeLoader.h"
#include "app/documents/QueryFileReader.h"
#include "app/records/PathProblem.h"
#include "app/records/RecordIndexer.h"

#include "chem/ChemDoc.h"

#include <QCoreApplication>
#include <QFileInfo>

boost::shared_ptr<ChemDoc> DocumentReader::Read(const QString& path, QStringList& problems)
{
    QString problem = MoleculeFileReader::FileProblem(path);
    if (!problem.isEmpty()) {
        problems << PathProblem::Text(path, QStringLiteral("the document %1").arg(problem));
        return {};
    }
    if (IsQueryFile(path))
        return QueryFileReader::Read(path, problems);
    if (!QCoreApplication::instance())
        return MoleculeFileReader::Read(path, problems);
    auto indexer = MoleculeFileReader::Indexer(path);
    if (!indexer->Open(problem)) {
        problems << PathProblem::Text(path, problem);
        return {};
    }
    return MoleculeLoader::Start(std::move(indexer));
}

bool DocumentReader::IsQueryFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("chm") || suffix == QLatin1String("enc");
}

QStringList DocumentReader::MoleculeExtensions()
{
    return RecordParser::ReadableExtensions();
}
