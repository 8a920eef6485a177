#include "app/shell/HostLauncher.h"

#include "app/molecules/MoleculeLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"
#include "app/protocol/WorkspaceLoader.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

void PrintProblems(const QStringList& problems)
{
    for (const QString& problem : problems)
        std::fprintf(stderr, "orra-host: %s\n", qPrintable(problem));
}

QString ProblemsMessage(const QStringList& problems)
{
    return QStringLiteral("Not everything could be loaded:\n\n- %1").arg(problems.join(QStringLiteral("\n- ")));
}

int SaveScreenshot(MainWindow& window, const QString& file)
{
    window.show();
    QApplication::processEvents();
    if (window.grab().save(file, "PNG"))
        return 0;
    std::fprintf(stderr, "orra-host: cannot write the screenshot %s\n", qPrintable(QDir::toNativeSeparators(file)));
    return 1;
}

}

const char* const HostLauncher::Usage = "usage: orra-host [--plugin-library LIBRARY] [--screenshot FILE] [workspace]";

HostOptions HostLauncher::ParseArguments(const QStringList& arguments, const HostOptions& defaults)
{
    HostOptions options = defaults;
    bool workspaceGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--screenshot") || argument == QLatin1String("--plugin-library")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("%1 needs a file name").arg(argument);
                return options;
            }
            const bool isPlugin = argument == QLatin1String("--plugin-library");
            (isPlugin ? options.pluginPath : options.screenshotFile) = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--")) || workspaceGiven) {
            options.error = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return options;
        } else {
            options.workspace = argument;
            workspaceGiven = true;
        }
    }
    return options;
}

HostLauncher::HostLauncher(const HostOptions& options)
    : m_options(options)
{
}

int HostLauncher::Run()
{
    HostApplication application(m_options.helpFolder);
    PluginLoader plugin;
    QStringList problems;
    if (!plugin.Load(m_options.pluginPath, application))
        problems << plugin.ErrorText();
    const Workspace workspace = WorkspaceLoader::Load(m_options.workspace);
    problems << workspace.problems;
    MainWindow window(application, workspace);
    PrintProblems(problems);
    if (!m_options.screenshotFile.isEmpty()) {
        PrintProblems(MoleculeLoader::WaitForAll());
        return SaveScreenshot(window, m_options.screenshotFile);
    }
    window.show();
    if (!problems.isEmpty())
        application.ShowMessage(ProblemsMessage(problems));
    return QApplication::exec();
}
