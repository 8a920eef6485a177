#pragma once

#include "common/Path.h"

#include <QStringList>

// What the plug-in's editors remember between cells for the life of the process: the last query file in use (where
// the query editor's file dialog starts), the folder of the query list dialog's last added files (kept apart from
// it), and the database list of the most recent server fetch. One object per process; the user-interface thread
// alone uses it.
class RememberedState
{
public:
    static RememberedState& Instance();

    const Path& QueryFile() const;
    void SetQueryFile(const Path& file);

    const Path& QueryDirectory() const;
    void SetQueryDirectory(const Path& directory);

    const QStringList& DatabaseList() const;
    void SetDatabaseList(const QStringList& databases);

    // Forgets everything, as at process start; for tests.
    void Reset();

private:
    RememberedState() = default;

    Path m_queryFile;
    Path m_queryDirectory;
    QStringList m_databaseList;
};
