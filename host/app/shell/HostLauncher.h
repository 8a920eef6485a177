#pragma once

#include <QString>
#include <QStringList>

struct HostOptions
{
    QString workspace;
    QString pluginPath;
    QString helpFolder;
    // Non-empty: render the main window to this PNG file and exit.
    QString screenshotFile;
    // Non-empty when the command line cannot be used.
    QString error;
};

// Runs orra-host: loads the plug-in, opens the workspace in the main window and either shows it or saves a
// screenshot of it.
class HostLauncher
{
public:
    static const char* const Usage;

    // Reads "[--plugin-library LIBRARY] [--screenshot FILE] [workspace]"; what is not given keeps the value in
    // defaults.
    static HostOptions ParseArguments(const QStringList& arguments, const HostOptions& defaults);

    explicit HostLauncher(const HostOptions& options);
    // Needs a QApplication. The exit code: the event loop's, or for a screenshot 0 when the file was written.
    int Run();

private:
    HostOptions m_options;
};
