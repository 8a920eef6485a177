#include "app/shell/HelpPages.h"

#include <QDir>
#include <QFileInfo>

HelpPages::HelpPages(const QString& folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
}

QString HelpPages::FindPage(const QString& topic) const
{
    if (topic.isEmpty() || QDir::isAbsolutePath(topic))
        return {};
    const QString page = QDir::cleanPath(QDir(m_folder).filePath(topic));
    if (!page.startsWith(m_folder + QLatin1Char('/')) || !QFileInfo(page).isFile())
        return {};
    return page;
}

const QString& HelpPages::GetFolder() const
{
    return m_folder;
}
