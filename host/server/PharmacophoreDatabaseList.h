#pragma once

#include "OrraHostExport.h"
#include "server/JobTypes.h"

#include <string>

namespace Vesk {

// The built-in protocol "Pharmacophore Database List". It lists the pharmacophore databases of a database folder
// in the result "PharmacophoreList".
//
// A database is a direct subfolder of the database folder; its name is the folder's name. Hidden subfolders (names
// starting with ".") and plain files are not databases; a symbolic link to a folder is one. Names are ordered
// case-insensitively, names that differ only in case by code point, so the order does not depend on the
// file system or the locale.
//
// Fails (JobFailed, with the reason as detail) when no folder is set or the folder does not exist or cannot be read;
// an existing folder without databases finishes with an empty list.
class ORRAHOST_EXPORT PharmacophoreDatabaseList
{
public:
    static const wchar_t* const ProtocolName;
    static const wchar_t* const ResultName;

    explicit PharmacophoreDatabaseList(const std::wstring& databaseFolder);

    JobOutcome Run() const;

private:
    std::wstring m_databaseFolder;
};

}
