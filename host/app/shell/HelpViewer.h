#pragma once

#include <QWidget>

class QTextBrowser;

// A window showing one help page at a time; links between pages are followed inside it.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    void ShowPage(const QString& path);
    // The page shown, as a local path; empty before the first page.
    QString GetPage() const;
    QTextBrowser* Browser() const;

private:
    QTextBrowser* m_browser;
};
