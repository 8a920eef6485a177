/*
 * Keeps the single RememberedState as a function-local static that is built on the first call to
 * Instance. The getters return references to the members, so a held reference also sees values set
 * later.
 */
#include "support/RememberedState.h"

RememberedState& RememberedState::Instance()
{
    static RememberedState state;
    return state;
}

const Path& RememberedState::QueryFile() const
{
    return m_queryFile;
}

void RememberedState::SetQueryFile(const Path& file)
{
    m_queryFile = file;
}

const Path& RememberedState::QueryDirectory() const
{
    return m_queryDirectory;
}

void RememberedState::SetQueryDirectory(const Path& directory)
{
    m_queryDirectory = directory;
}

const QStringList& RememberedState::DatabaseList() const
{
    return m_databaseList;
}

void RememberedState::SetDatabaseList(const QStringList& databases)
{
    m_databaseList = databases;
}

void RememberedState::Reset()
{
    m_queryFile = Path();
    m_queryDirectory = Path();
    m_databaseList.clear();
}
