#pragma once

#include "parameters/ParameterDialog.h"
#include "support/ResourceId.h"

class QPushButton;

// The base of the plug-in's dialogs: the help topic and title from the resource strings, and the OK, Cancel and
// Help buttons with their wiring. OK and Cancel both end the dialog through Finish(); only the cancelled flag tells
// them apart.
class PluginDialog : public ParameterDialog
{
    Q_OBJECT

public:
    ~PluginDialog() override;

public slots:
    // Stores the dialog's value text and ends the dialog.
    virtual void OnOK() = 0;
    // Sets the cancelled flag and ends the dialog; the value text stays as it was.
    void OnCancel();
    // Shows the dialog's help topic through the application's help service.
    void OnHelp();

protected:
    PluginDialog(ResourceId helpTopic, ResourceId title, QWidget* parent, const ParameterType& type, QString value,
                 const std::vector<Vesk::ParameterData>& supporterData);

    struct StandardButtons
    {
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* help = nullptr;
    };

    // New OK, Cancel and Help buttons, children of the dialog made in this order (so the caller decides where they
    // stand in the tab chain), wired to OnOK, OnCancel and OnHelp; a failure of OnHelp is announced through failed().
    StandardButtons AddStandardButtons();
    void Finish();

private:
    ResourceId m_helpTopic;
};
