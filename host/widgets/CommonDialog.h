#pragma once

#include "OrraHostExport.h"

#include <QDialog>
#include <QSize>

#include <string>

// A host dialog with a title and a help topic. F1 asks for help. It opens at the size DialogSizer gives it, and a
// size the user chose while it was open is remembered for the next dialog of its class.
class ORRAHOST_EXPORT CommonDialog : public QDialog
{
    Q_OBJECT

public:
    CommonDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent);
    ~CommonDialog() override;

    virtual std::wstring GetHelpTopicName() const;
    // Announces the help topic through helpRequested.
    virtual void Help();

    void setVisible(bool visible) override;

signals:
    void helpRequested(const QString& topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::wstring m_helpTopic;
    // Invalid until the dialog was first shown.
    QSize m_openingSize;
};
