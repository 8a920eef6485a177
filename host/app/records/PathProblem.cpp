/*
 * Formats a problem as "path: problem" with the platform's separators, and tells whether a text
 * already starts with that prefix.
 */
#include "app/records/PathProblem.h"

#include <QDir>

QString PathProblem::Text(const QString& path, const QString& problem)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), problem);
}

bool PathProblem::Names(const QString& text, const QString& path)
{
    // The colon is part of the check, so "/a/b" is not found in "/a/bc: ...".
    return text.startsWith(QDir::toNativeSeparators(path) + QLatin1Char(':'));
}
