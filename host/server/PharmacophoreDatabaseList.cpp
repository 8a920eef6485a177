/*
 * Lists the databases as a local job: checks the folder, collects its subfolder names, sorts them
 * and returns them as the single result of a finished outcome; each failed check returns a failed
 * outcome instead of throwing.
 */
#include "server/PharmacophoreDatabaseList.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace Vesk {

namespace {

bool DatabaseOrder(const QString& left, const QString& right)
{
    // Case-insensitive order first, code points only for ties: "alpha" precedes "Beta", and "Beta"
    // precedes "beta" because 'B' (0x42) is below 'b' (0x62).
    const int ignoringCase = left.compare(right, Qt::CaseInsensitive);
    return ignoringCase != 0 ? ignoringCase < 0 : left.compare(right, Qt::CaseSensitive) < 0;
}

JobOutcome Failed(const std::wstring& reason)
{
    return {JobFailed, reason, {}};
}

}

const wchar_t* const PharmacophoreDatabaseList::ProtocolName = L"Pharmacophore Database List";
const wchar_t* const PharmacophoreDatabaseList::ResultName = L"PharmacophoreList";

PharmacophoreDatabaseList::PharmacophoreDatabaseList(const std::wstring& databaseFolder)
    : m_databaseFolder(databaseFolder)
{
}

JobOutcome PharmacophoreDatabaseList::Run() const
{
    if (m_databaseFolder.empty())
        return Failed(L"No database folder is set.");
    const QFileInfo folder(QString::fromStdWString(m_databaseFolder));
    if (!folder.isDir())
        return Failed(L"The database folder \"" + m_databaseFolder + L"\" does not exist or is not a folder.");
    // Listing a folder needs both read and execute permission, so lacking either counts as
    // unreadable.
    if (!folder.isReadable() || !folder.isExecutable())
        return Failed(L"The database folder \"" + m_databaseFolder + L"\" cannot be read.");

    // Without QDir::Hidden, dot-named folders are skipped; links to folders stay since NoSymLinks
    // is not set.
    QStringList names = QDir(folder.filePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(names.begin(), names.end(), DatabaseOrder);
    std::vector<std::wstring> databases;
    for (const QString& name : names)
        databases.push_back(name.toStdWString());
    return {JobFinished, std::wstring(), {{ResultName, databases}}};
}

}
