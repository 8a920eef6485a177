#pragma once

#include <QStringList>

// The workspaces opened or saved last, newest first, kept in the user's settings (organisation "Orra",
// application "OrraHost", key "RecentWorkspaces").
class RecentWorkspaces
{
public:
    static constexpr int MaximumCount = 8;

    // The kept list, without entries that are no longer folders or protocol files.
    static QStringList List();
    // Puts the workspace first.
    static void Add(const QString& workspace);
};
