/*
 * Converts comma-separated parameter values between base-relative and absolute file paths, one
 * entry at a time. Resolved and Stored split the value, change each entry on its own and rejoin
 * it, so entries that are not paths pass through unchanged.
 */
#include "app/protocol/BasePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QChar Separator = QLatin1Char(',');

template <class Change> QString EachEntry(const QString& value, Change change)
{
    // Empty entries are kept, so a value like "a,,b" keeps its empty middle entry and its
    // separators.
    QStringList entries = value.split(Separator);
    for (QString& entry : entries)
        entry = change(entry);
    return entries.join(Separator);
}

}

bool BasePaths::LooksLikePath(const QString& entry)
{
    return !entry.trimmed().isEmpty() && (entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('.')));
}

QString BasePaths::Resolved(const QString& baseDirectory, const QString& value)
{
    return EachEntry(value, [&baseDirectory](const QString& entry) {
        const QString path = Located(baseDirectory, entry);
        // For example, with base "/w", the entry "in/x.sdf" becomes "/w/in/x.sdf" only if
        // something exists there; otherwise it stays relative.
        return path != entry && Exists(path) ? path : entry;
    });
}

QString BasePaths::Located(const QString& baseDirectory, const QString& entry)
{
    if (baseDirectory.isEmpty() || !LooksLikePath(entry) || !QDir::isRelativePath(entry))
        return entry;
    return QDir::cleanPath(QDir(baseDirectory).absoluteFilePath(entry));
}

QString BasePaths::Stored(const QString& baseDirectory, const QString& value)
{
    if (baseDirectory.isEmpty())
        return value;
    const QString base = QDir::cleanPath(baseDirectory);
    return EachEntry(value, [&base](const QString& entry) {
        if (entry.isEmpty() || !QDir::isAbsolutePath(entry))
            return entry;
        const QString cleaned = QDir::cleanPath(entry);
        // The added slash keeps "/work2/a" from counting as inside the base "/work".
        if (!cleaned.startsWith(base + QLatin1Char('/')) || !Exists(cleaned))
            return entry;
        // Loading looks up only texts with a folder step or a suffix.
        const QString relative = QDir(base).relativeFilePath(cleaned);
        return LooksLikePath(relative) ? relative : entry;
    });
}

bool BasePaths::Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
