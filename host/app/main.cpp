#include "app/shell/HostLauncher.h"
#include "app/shell/InstallLayout.h"

#include <QApplication>

#include <cstdio>

namespace {

// The command line as given, read before QApplication exists: whether a display is needed decides its platform.
QStringList CommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// What the command line leaves out ships with orra-host, found relative to its folder.
void AddShippedDefaults(HostOptions& options)
{
    const InstallLayout layout(QCoreApplication::applicationDirPath());
    if (options.workspace.isEmpty())
        options.workspace = layout.SampleWorkspace();
    if (options.pluginPath.isEmpty())
        options.pluginPath = layout.PluginLibrary();
    options.helpFolder = layout.HelpFolder();
}

}

int main(int argc, char* argv[])
{
    HostOptions options = HostLauncher::ParseArguments(CommandLine(argc, argv), HostOptions());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "orra-host: %s\n%s\n", qPrintable(options.error), HostLauncher::Usage);
        return HostLauncher::BadCommandLine;
    }
    // A screenshot and headless use need no display; the help and the version never use one, whatever the
    // platform asked for.
    const bool printsOnly = options.help || options.version;
    if (printsOnly || (!options.ShowsWindow() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (printsOnly || !options.ShowsWindow())
        HostLauncher::QuietenPlatformNotes();
    QApplication app(argc, argv);
    // The help names the image formats, which the application's plug-ins provide.
    if (printsOnly) {
        const QString text = options.help ? HostLauncher::HelpText() : HostLauncher::VersionText() + QLatin1Char('\n');
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return HostLauncher::Done;
    }
    AddShippedDefaults(options);
    return HostLauncher(options).Run();
}
