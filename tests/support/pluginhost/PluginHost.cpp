/*
 * Owns a HostApplication and a PluginLoader, loads the library at PLUGIN_PATH into that
 * application while constructing, keeps whether the load succeeded, and passes the loader's error
 * text through.
 */
#include "PluginHost.h"

#include "app/shell/HostApplication.h"
#include "app/shell/PluginLoader.h"

// Members initialise in declaration order, so m_application is set before Load is handed it.
PluginHost::PluginHost(std::unique_ptr<HostApplication> application)
    : m_application(application ? std::move(application)
                                : std::make_unique<HostApplication>(QStringLiteral(ORRA_HELP_FOLDER)))
    , m_plugin(std::make_unique<PluginLoader>())
    , m_loaded(m_plugin->Load(QStringLiteral(PLUGIN_PATH), *m_application))
{
}

PluginHost::~PluginHost() = default;

HostApplication& PluginHost::Application() const
{
    return *m_application;
}

bool PluginHost::Loaded() const
{
    return m_loaded;
}

const QString& PluginHost::ErrorText() const
{
    return m_plugin->ErrorText();
}
