#include "app/molecules/DocumentReader.h"

#include "app/molecules/MoleculeFileReader.h"
#include "app/molecules/QueryFileReader.h"

#include "chem/ChemDoc.h"

#include <QDir>
#include <QFileInfo>

boost::shared_ptr<ChemDoc> DocumentReader::Read(const QString& path, QStringList& problems)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        problems << QStringLiteral("%1: the document does not exist").arg(QDir::toNativeSeparators(path));
        return {};
    }
    if (IsQueryFile(path))
        return QueryFileReader::Read(path, problems);
    return MoleculeFileReader::Read(path, problems);
}

bool DocumentReader::IsQueryFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("chm") || suffix == QLatin1String("enc");
}
