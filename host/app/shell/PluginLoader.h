#pragma once

#include <QLibrary>
#include <QString>

namespace Orra {
class IApplication;
class PluginBase;
}

// Loads the plug-in library by path and talks to it only through its two exported functions: Initialize with the
// application, CreatePlugin with the plug-in's name, then Start. The plug-in object is destroyed through the
// pointer CreatePlugin returned. The library itself stays loaded for the life of the process, because the editor
// creators it registered live in the host's factory until the process ends.
class PluginLoader
{
public:
    static const wchar_t* const PluginName;

    PluginLoader();
    ~PluginLoader();

    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // False when the library cannot be loaded, lacks an entry point or makes no plug-in object; ErrorText then
    // names the library and the reason.
    bool Load(const QString& libraryPath, Orra::IApplication& application);
    // Hands a (new) application object to the loaded library.
    void Initialize(Orra::IApplication& application);

    const QString& ErrorText() const;
    Orra::PluginBase* GetPlugin() const;

private:
    using InitializeFunction = void (*)(Orra::IApplication*);
    using CreatePluginFunction = Orra::PluginBase* (*)(const wchar_t*);

    bool Fail(const QString& reason);

    QLibrary m_library;
    InitializeFunction m_initialize = nullptr;
    Orra::PluginBase* m_plugin = nullptr;
    QString m_errorText;
};
