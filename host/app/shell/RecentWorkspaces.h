#pragma once

#include <QStringList>

// The workspaces opened or saved last, newest first, kept in the user's settings (organisation "Orra",
// application "OrraHost", key "RecentWorkspaces"). A folder's protocol.json is kept as the folder, so a workspace is
// listed once however it was opened.
class RecentWorkspaces
{
public:
    static constexpr int MaximumCount = 8;

    // The kept list, without entries that are no longer folders or protocol files.
    static QStringList List();
    // Puts the workspace first.
    static void Add(const QString& workspace);
};
