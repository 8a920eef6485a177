#include "app/shell/RecentWorkspaces.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("RecentWorkspaces");

}

QStringList RecentWorkspaces::List()
{
    QStringList workspaces;
    for (const QString& workspace : QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost")).value(Key).toStringList()) {
        if (QFileInfo::exists(workspace) && !workspaces.contains(workspace))
            workspaces << workspace;
    }
    return workspaces.mid(0, MaximumCount);
}

void RecentWorkspaces::Add(const QString& workspace)
{
    QSettings settings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
    QStringList workspaces = settings.value(Key).toStringList();
    const QString path = QDir::cleanPath(QDir(workspace).absolutePath());
    workspaces.removeAll(path);
    workspaces.prepend(path);
    settings.setValue(Key, workspaces.mid(0, MaximumCount));
}
