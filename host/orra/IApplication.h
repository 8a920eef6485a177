#pragma once

#include "OrraHostExport.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class ChemDoc;
class IDataObject;

namespace Orra {

class IDirectoryProvider;
class IHelpService;
class IMessageService;
class IResourceService;
class IWindowProvider;

// The host application as plug-ins see it. Each service getter fills a shared pointer; callers hold it only
// for the duration of one call.
class ORRAHOST_EXPORT IApplication
{
public:
    virtual ~IApplication();

    virtual void GetWindowProvider(boost::shared_ptr<IWindowProvider>& provider) = 0;
    virtual void GetMessageService(boost::shared_ptr<IMessageService>& service) = 0;
    // The documents shown in the open molecule windows, in window order.
    virtual std::vector<boost::shared_ptr<ChemDoc>> GetWindowDocuments() = 0;
    virtual void GetHelpService(boost::shared_ptr<IHelpService>& service) = 0;
    // Persisted data objects of the current project, looked up by name.
    virtual std::vector<boost::shared_ptr<IDataObject>> GetDataObjects() = 0;
    virtual void GetResourceService(boost::shared_ptr<IResourceService>& service) = 0;
    virtual void GetDirectoryProvider(boost::shared_ptr<IDirectoryProvider>& provider) = 0;
};

}
