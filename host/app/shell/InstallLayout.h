#pragma once

#include <QString>

// Where orra-host finds what ships with it: the help pages, the sample workspace and the plug-in, each at a fixed
// place relative to the folder of the executable. The build tree and every installed tree share that layout, so no
// absolute path is built into the program and an installed tree can be moved as a whole.
class InstallLayout
{
public:
    explicit InstallLayout(const QString& executableFolder);

    QString HelpFolder() const;
    QString SampleWorkspace() const;
    QString PluginLibrary() const;

private:
    QString Resolve(const QString& relativePath) const;

    QString m_executableFolder;
};
