#pragma once

#include "OrraHostExport.h"

#include <QDialog>

#include <string>

// A host dialog with a title and a help topic. F1 asks for help.
class ORRAHOST_EXPORT CommonDialog : public QDialog
{
    Q_OBJECT

public:
    CommonDialog(const std::wstring& helpTopic, const std::wstring& title, QWidget* parent);
    ~CommonDialog() override;

    virtual std::wstring GetHelpTopicName() const;
    // Announces the help topic through helpRequested.
    virtual void Help();

signals:
    void helpRequested(const QString& topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::wstring m_helpTopic;
};
