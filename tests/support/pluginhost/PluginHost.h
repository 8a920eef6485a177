#pragma once

#include <QString>

#include <memory>

class HostApplication;
class PluginLoader;

// A HostApplication with the built plug-in loaded into it through its two entry points, as orra-host starts, for
// the tests and benchmarks that work with the plug-in's editors.
class PluginHost
{
public:
    // Takes the application given, or makes one that shows the source tree's help pages, and loads the plug-in.
    explicit PluginHost(std::unique_ptr<HostApplication> application = nullptr);
    ~PluginHost();

    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    HostApplication& Application() const;
    bool Loaded() const;
    // Names the library and the reason when the plug-in did not load.
    const QString& ErrorText() const;

private:
    // In this order, so that the plug-in object is destroyed first.
    std::unique_ptr<HostApplication> m_application;
    std::unique_ptr<PluginLoader> m_plugin;
    bool m_loaded = false;
};
