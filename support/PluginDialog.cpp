/*
 * Gives the plug-in's dialogs their shared parts. The base ParameterDialog receives the help topic
 * and the title as resource strings, the window shows the title text without a context-help
 * button, and AddStandardButtons creates and wires OK, Cancel and Help.
 */
#include "support/PluginDialog.h"

#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "support/PluginApplication.h"
#include "support/ResourceStrings.h"

#include <QPushButton>

PluginDialog::PluginDialog(ResourceId helpTopic, ResourceId title, QWidget* parent, const ParameterType& type,
                           QString value, const std::vector<Vesk::ParameterData>& supporterData)
    : ParameterDialog(LoadResourceString(helpTopic), LoadResourceString(title), parent, type, value, supporterData)
    , m_helpTopic(helpTopic)
{
    setWindowTitle(LoadResourceText(title));
    // Only the context-help hint is cleared; every other window flag is kept.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

PluginDialog::~PluginDialog() = default;

void PluginDialog::OnCancel()
{
    // The flag is set before Finish, so it is already true when the dialog closes.
    m_cancelled = true;
    Finish();
}

void PluginDialog::OnHelp()
{
    boost::shared_ptr<Orra::IHelpService> help;
    GetApplication()->GetHelpService(help);
    // The help topic id is stored by the constructor, and its text is loaded again each time Help
    // is pressed.
    help->ShowTopic(LoadResourceString(m_helpTopic));
}

PluginDialog::StandardButtons PluginDialog::AddStandardButtons()
{
    StandardButtons buttons;
    buttons.ok = new QPushButton(LoadResourceText(ResourceId::OkButton), this);
    buttons.cancel = new QPushButton(LoadResourceText(ResourceId::CancelButton), this);
    buttons.help = new QPushButton(LoadResourceText(ResourceId::HelpButton), this);
    connect(buttons.ok, &QPushButton::clicked, this, &PluginDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &PluginDialog::OnCancel);
    ConnectGuarded(buttons.help, &PluginDialog::OnHelp);
    return buttons;
}

// The host's dialog contract asks that an ended dialog report itself hidden whatever became of its close event, so
// the flag is set by hand after close() rather than left to it.
void PluginDialog::Finish()
{
    close();
    setAttribute(Qt::WA_WState_Hidden, true);
}
