/*
 * Gives the application interface and its five service interfaces their virtual destructors in one
 * place, defaulted because they hold no state.
 */
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"

namespace Orra {

IApplication::~IApplication() = default;
IWindowProvider::~IWindowProvider() = default;
IMessageService::~IMessageService() = default;
IHelpService::~IHelpService() = default;
IResourceService::~IResourceService() = default;
IDirectoryProvider::~IDirectoryProvider() = default;

}
