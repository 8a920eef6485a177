/*
 * A plug-in that reports on standard output when the host starts and stops it. The host first
 * calls Initialize, which keeps the application object in a file-level pointer. It then calls
 * CreatePlugin to get a new instance. Start asks that application for a directory provider and
 * says in its line whether one came back.
 */
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "orra/PluginBase.h"

#include <cstdio>
#include <string>

namespace {

Orra::IApplication* g_application = nullptr;

// Says on standard output that the host started and stopped it, and that the host's services answer.
class OutsidePlugin : public Orra::PluginBase
{
public:
    const std::wstring& GetIdentifier() const override
    {
        static const std::wstring identifier = L"OutsidePlugin";
        return identifier;
    }

    void Start() override
    {
        PluginBase::Start();
        boost::shared_ptr<Orra::IDirectoryProvider> directories;
        // If Initialize was never called, the pointer stays null and Start prints its line without
        // the provider suffix.
        if (g_application)
            g_application->GetDirectoryProvider(directories);
        std::printf("outside plug-in started%s\n", directories ? " with a directory provider" : "");
        // Flushing at once makes each line reach a pipe reading the output even if the process
        // ends without a normal exit.
        std::fflush(stdout);
    }

    void Stop() override
    {
        std::printf("outside plug-in stopped\n");
        std::fflush(stdout);
        PluginBase::Stop();
    }
};

}

extern "C" {

__attribute__((visibility("default"))) void Initialize(Orra::IApplication* application)
{
    g_application = application;
}

__attribute__((visibility("default"))) Orra::PluginBase* CreatePlugin(const wchar_t*)
{
    return new OutsidePlugin;
}

}
