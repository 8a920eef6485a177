#pragma once

#include "orra/ActionTargetBase.h"
#include "orra/PluginBase.h"

// The plug-in object the host keeps (through its PluginBase part) from CreatePlugin until it destroys it.
class QuillonModulesPlugin : public Orra::ActionTargetBase, public Orra::PluginBase
{
public:
    QuillonModulesPlugin();
    ~QuillonModulesPlugin() override;

    const std::wstring& GetIdentifier() const override;
    // Registers the editor creators, then the host's transformers; only the first start in a process does.
    void Start() override;
    // Leaves the creators with the factory.
    void Stop() override;

    bool HandleAction(boost::shared_ptr<Orra::IAction> action) override;
};
