/*
 * Resolves help topics, paths below one help folder, to its HTML files, lists them and reads their
 * titles; Title opens only what FindPage accepts, so a refused topic yields the topic itself.
 */
#include "app/shell/HelpPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

HelpPages::HelpPages(const QString& folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
}

QString HelpPages::FindPage(const QString& topic) const
{
    if (topic.isEmpty() || QDir::isAbsolutePath(topic))
        return {};
    const QString page = QDir::cleanPath(QDir(m_folder).filePath(topic));
    // Cleaning has already folded "..", so a topic that climbs out lands outside the prefix; the
    // added '/' keeps a sibling folder such as "help2" from matching "help".
    if (!page.startsWith(m_folder + QLatin1Char('/')) || !QFileInfo(page).isFile())
        return {};
    return page;
}

const QString& HelpPages::GetFolder() const
{
    return m_folder;
}

QStringList HelpPages::Topics() const
{
    QStringList topics;
    const QDir folder(m_folder);
    QDirIterator pages(m_folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext())
        topics << folder.relativeFilePath(pages.next());
    topics.sort();
    return topics;
}

QString HelpPages::Title(const QString& topic) const
{
    QFile page(FindPage(topic));
    if (!page.open(QIODevice::ReadOnly))
        return topic;
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 bytes are searched, so a title further in falls back to the topic.
    const QRegularExpressionMatch match = title.match(QString::fromUtf8(page.read(4096)));
    const QString text = match.hasMatch() ? match.captured(1).simplified() : QString();
    return text.isEmpty() ? topic : text;
}
