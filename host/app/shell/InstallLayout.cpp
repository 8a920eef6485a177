/*
 * Resolves shipped resources to absolute paths from the executable's folder; each accessor joins
 * that folder with a relative path fixed at build time.
 */
#include "app/shell/InstallLayout.h"

#include <QDir>

InstallLayout::InstallLayout(const QString& executableFolder)
    : m_executableFolder(executableFolder)
{
}

QString InstallLayout::HelpFolder() const
{
    return Resolve(QStringLiteral(ORRA_DATA_FROM_BIN "/help"));
}

QString InstallLayout::SampleWorkspace() const
{
    return Resolve(QStringLiteral(ORRA_DATA_FROM_BIN "/samples/workspace"));
}

QString InstallLayout::PluginLibrary() const
{
    return Resolve(QStringLiteral(ORRA_PLUGIN_FROM_BIN));
}

QString InstallLayout::Resolve(const QString& relativePath) const
{
    // cleanPath folds any ".." segment, so "/x/bin" joined with "../help" gives "/x/help".
    return QDir::cleanPath(m_executableFolder + QLatin1Char('/') + relativePath);
}
