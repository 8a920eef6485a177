#pragma once

#include "OrraHostExport.h"

#include <string>

class QWidget;
class URI;

namespace Orra {

class ORRAHOST_EXPORT IWindowProvider
{
public:
    virtual ~IWindowProvider();
    // The application's main widget; a parent for file dialogs. May be null.
    virtual QWidget* GetMainWidget() = 0;
};

class ORRAHOST_EXPORT IMessageService
{
public:
    virtual ~IMessageService();
    // kind 8 is an error; buttons 0 is OK only; modality 1 is application modal.
    virtual void ShowMessage(const std::wstring& text, int kind, int buttons, const std::wstring& title,
                             const std::wstring& detail, const std::wstring& helpTopic, int modality) = 0;
    // Tells the host that the user went through a file dialog (it refreshes its recent-files state).
    virtual void Notify() = 0;
};

class ORRAHOST_EXPORT IHelpService
{
public:
    virtual ~IHelpService();
    virtual void ShowTopic(const std::wstring& topic) = 0;
};

class ORRAHOST_EXPORT IResourceService
{
public:
    virtual ~IResourceService();
    // True when the resource can be used (for "file" URIs: an existing file).
    virtual bool IsAvailable(const URI& uri) = 0;
};

class ORRAHOST_EXPORT IDirectoryProvider
{
public:
    virtual ~IDirectoryProvider();
    // The directory below which "Quillon/conf" holds the feature dictionary.
    virtual std::wstring GetBaseDirectory() = 0;
};

}
