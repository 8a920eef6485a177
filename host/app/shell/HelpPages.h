#pragma once

#include <QString>

// The help pages shipped with the application: one HTML file per help topic, the topic being the page's path
// below the help folder ("RUVedududuruvavi/dl_select-features.html").
class HelpPages
{
public:
    explicit HelpPages(const QString& folder);

    // The page's absolute path; empty when the topic names no page inside the help folder (topics that climb out
    // of it with ".." or are absolute are refused).
    QString FindPage(const QString& topic) const;
    const QString& GetFolder() const;

private:
    QString m_folder;
};
