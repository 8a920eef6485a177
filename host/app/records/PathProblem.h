#pragma once

#include <QString>

// A problem as the user reads it: "<path>: <what is wrong>", the path in the platform's separators.
class PathProblem
{
public:
    static QString Text(const QString& path, const QString& problem);
    // Whether the text names the path already.
    static bool Names(const QString& text, const QString& path);
};
