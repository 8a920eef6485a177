#include "app/documents/MoleculeFileReader.h"

#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/documents/ParsingRecordReader.h"
#include "app/records/PathProblem.h"
#include "app/records/RecordIndexer.h"

#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

QString MoleculeFileReader::FileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    // Opening without blocking also tells why a file cannot be read; a FIFO put in its place meanwhile does not
    // hang here.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(descriptor);
    return QString();
}

QString MoleculeFileReader::DocumentName(const QString& path)
{
    QString fileName = QFileInfo(path).fileName();
    if (fileName.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
        fileName.chop(3);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

std::string MoleculeFileReader::LabelOf(const ScannedRecord& record, std::size_t number, const QString& documentName)
{
    if (!record.title.empty())
        return record.title;
    const std::string name = documentName.toStdString();
    return number == 0 ? name : name + ' ' + std::to_string(number + 1);
}

std::unique_ptr<RecordIndexer> MoleculeFileReader::Indexer(const QString& path)
{
    return std::make_unique<RecordIndexer>(path, std::make_unique<ParsingRecordReader>(path));
}

void MoleculeFileReader::AddMolecules(const std::vector<ScannedRecord>& records, MoleculeLibrary& library,
                                      ChemDoc& document, QStringList& problems)
{
    const QString path = QString::fromStdWString(document.GetFilePath());
    const QString name = DocumentName(path);
    TreeRoot& root = *document.GetTreeRoot();
    for (const ScannedRecord& record : records) {
        const std::size_t number = library.Add(record);
        const std::string label = LabelOf(record, number, name);
        root.AddChild(std::make_unique<IndexedMolecule>(label, library, number));
        if (!record.problem.empty())
            problems << PathProblem::Text(path, QStringLiteral("record %1 (\"%2\"): %3")
                                                    .arg(number + 1)
                                                    .arg(QString::fromStdString(label),
                                                         QString::fromStdString(record.problem)));
    }
}
