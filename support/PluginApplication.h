#pragma once

namespace Orra {
class IApplication;
}

// The host application interface handed to Initialize. Never null: throws Common::OrraException
// "Plugin not initialized" while no application is set.
Orra::IApplication* GetApplication();

void SetApplication(Orra::IApplication* application);
