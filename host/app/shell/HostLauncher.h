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
    // Headless: the folder to write every open molecule document's drawings to (molfile and SVG per record).
    QString drawingsFolder;
    // --help (or -h) and --version: print and exit, nothing else is done.
    bool help = false;
    bool version = false;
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
    // The exit statuses of a run without a window, the same in every mode (README: "Headless use").
    enum Status { Done = 0, NotDone = 1, BadCommandLine = 2, NotLoaded = 3 };

    static const char* const Usage;
    // The usage line, every option and the exit statuses, for --help.
    static QString HelpText();
    // "orra-host <version>", the version the project is built as.
    static QString VersionText();

    // Reads "[--plugin-library LIBRARY] [--screenshot FILE [--size WxH]] [--set NAME=VALUE]... [--save] [--print]
    // [--documents] [--export-drawings DIR] [--help | -h] [--version] [workspace]"; what is not given keeps the value
    // in defaults.
    static HostOptions ParseArguments(const QStringList& arguments, const HostOptions& defaults);

    // Leaves out Qt's notes that the platform cannot pass size hints on and that no runtime folder is set, which
    // every run without a display would otherwise write to standard error, where a pipeline reads the run's
    // problems.
    static void QuietenPlatformNotes();

    explicit HostLauncher(const HostOptions& options);
    // Needs a QApplication. The exit code: the event loop's when the window is shown; otherwise a Status (with
    // --export-drawings NotLoaded when a document or one of its records could not be read or drawn).
    int Run();

private:
    HostOptions m_options;
};
