#include "app/shell/HostLauncher.h"
#include "app/shell/InstallLayout.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // A screenshot and headless use need no display.
    for (int i = 1; i < argc; ++i) {
        const bool windowless = std::strcmp(argv[i], "--screenshot") == 0 || std::strcmp(argv[i], "--set") == 0 ||
                                std::strcmp(argv[i], "--save") == 0 || std::strcmp(argv[i], "--print") == 0;
        if (windowless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const InstallLayout layout(QCoreApplication::applicationDirPath());
    HostOptions defaults;
    defaults.workspace = layout.SampleWorkspace();
    defaults.pluginPath = layout.PluginLibrary();
    defaults.helpFolder = layout.HelpFolder();
    const HostOptions options = HostLauncher::ParseArguments(app.arguments().mid(1), defaults);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "orra-host: %s\n%s\n", qPrintable(options.error), HostLauncher::Usage);
        return 2;
    }
    return HostLauncher(options).Run();
}
