/*
 * Runs the plug-in library through its life. Load resolves both entry points before calling
 * either, hands the application to Initialize, then creates and starts the plug-in. The destructor
 * stops the plug-in and deletes it.
 */
#include "app/shell/PluginLoader.h"

#include "orra/PluginBase.h"

#include <QDir>

const wchar_t* const PluginLoader::PluginName = L"QuillonModulesPlugin";

PluginLoader::PluginLoader() = default;

PluginLoader::~PluginLoader()
{
    // When Load failed before creating a plug-in, there is nothing to stop.
    if (!m_plugin)
        return;
    m_plugin->Stop();
    delete m_plugin;
}

bool PluginLoader::Load(const QString& libraryPath, Orra::IApplication& application)
{
    m_library.setFileName(libraryPath);
    if (!m_library.load())
        return Fail(m_library.errorString());
    m_initialize = reinterpret_cast<InitializeFunction>(m_library.resolve("Initialize"));
    if (!m_initialize)
        return Fail(QStringLiteral("it exports no function \"Initialize\""));
    auto createPlugin = reinterpret_cast<CreatePluginFunction>(m_library.resolve("CreatePlugin"));
    if (!createPlugin)
        return Fail(QStringLiteral("it exports no function \"CreatePlugin\""));
    // The library receives the application before any plug-in object is created.
    Initialize(application);
    m_plugin = createPlugin(PluginName);
    if (!m_plugin)
        return Fail(QStringLiteral("CreatePlugin made no plug-in object for \"%1\"")
                        .arg(QString::fromWCharArray(PluginName)));
    m_plugin->Start();
    return true;
}

void PluginLoader::Initialize(Orra::IApplication& application)
{
    if (m_initialize)
        m_initialize(&application);
}

const QString& PluginLoader::ErrorText() const
{
    return m_errorText;
}

Orra::PluginBase* PluginLoader::GetPlugin() const
{
    return m_plugin;
}

bool PluginLoader::Fail(const QString& reason)
{
    m_errorText = QStringLiteral("The plug-in library %1 cannot be used: %2")
                      .arg(QDir::toNativeSeparators(m_library.fileName()), reason);
    // Clearing the entry point makes every later Initialize call do nothing after any failure.
    m_initialize = nullptr;
    return false;
}
