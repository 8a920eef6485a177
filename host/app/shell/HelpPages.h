#pragma once

#include <QString>
#include <QStringList>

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
    // Every page's topic, sorted.
    QStringList Topics() const;
    // The page's <title>; the topic when it has none.
    QString Title(const QString& topic) const;

private:
    QString m_folder;
};
