/*
 * Keeps a short list of workspace paths in QSettings, newest first. List and Add both pass every
 * path through Canonical, so a folder and its protocol.json compare equal. List drops repeats and
 * entries whose path no longer exists, Add moves the given path to the front, and both keep at
 * most MaximumCount entries.
 */
#include "app/shell/RecentWorkspaces.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("RecentWorkspaces");
const QString ProtocolFileName = QStringLiteral("protocol.json");

// One name per workspace: a folder's own protocol.json stands for the folder, as opening either opens the same.
QString Canonical(const QString& workspace)
{
    const QString path = QDir::cleanPath(QDir(workspace).absolutePath());
    const QFileInfo info(path);
    // A file named protocol.json stands for its folder, so "/w/a/protocol.json" becomes "/w/a"; a
    // directory of that name stays as it is.
    return info.fileName() == ProtocolFileName && !info.isDir() ? info.absolutePath() : path;
}

}

QStringList RecentWorkspaces::List()
{
    QStringList workspaces;
    for (const QString& kept : QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost")).value(Key).toStringList()) {
        const QString workspace = Canonical(kept);
        if (QFileInfo::exists(workspace) && !workspaces.contains(workspace))
            workspaces << workspace;
    }
    return workspaces.mid(0, MaximumCount);
}

void RecentWorkspaces::Add(const QString& workspace)
{
    QSettings settings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
    QStringList workspaces;
    for (const QString& kept : settings.value(Key).toStringList())
        workspaces << Canonical(kept);
    const QString path = Canonical(workspace);
    workspaces.removeAll(path);
    workspaces.prepend(path);
    workspaces.removeDuplicates();
    settings.setValue(Key, workspaces.mid(0, MaximumCount));
}
