#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

struct HostOptions
{
    QString workspace;
    QString pluginPath;
    QString helpFolder;
    // Non-empty: render the main window to this PNG file and exit.
    QString screenshotFile;
    // The window's size in the screenshot (--size WxH), as on a screen of that size.
    QSize screenshotSize{1366, 768};
    // Headless use: the "NAME=VALUE" texts to commit in order, whether to save the protocol afterwards and whether
    // to print every parameter as JSON to standard output.
    QStringList assignments;
    bool save = false;
    bool print = false;
    // Headless: print every open document (path, kind, number of molecules or features, problems) as JSON.
    bool documents = false;
    // Non-empty when the command line cannot be used.
    QString error;

    bool IsHeadless() const;
    // False for headless use and a screenshot, which need no display.
    bool ShowsWindow() const;
};

// Runs orra-host: loads the plug-in, opens the workspace in the main window and either shows it, saves a
// screenshot of it, or, headless, commits the given values, saves and prints the protocol without showing a window.
class HostLauncher
{
public:
    static const char* const Usage;

    // Reads "[--plugin-library LIBRARY] [--screenshot FILE [--size WxH]] [--set NAME=VALUE]... [--save] [--print]
    // [--documents] [workspace]";
    // what is not given keeps the value in defaults.
    static HostOptions ParseArguments(const QStringList& arguments, const HostOptions& defaults);

    explicit HostLauncher(const HostOptions& options);
    // Needs a QApplication. The exit code: the event loop's; for a screenshot 0 when the file was written; headless
    // 0 when every value was applied and the protocol saved as asked, 1 otherwise (the reason on standard error);
    // with --documents also 1 when a document could not be read.
    int Run();

private:
    HostOptions m_options;
};
