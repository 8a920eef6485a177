#pragma once

#include "parameters/Parameter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct WorkspaceParameter
{
    Vesk::Parameter parameter;
    // False when the protocol gives no value; the parameter's editor then supplies its default.
    bool hasValue = false;
    // What loading had to say about the value or selection data (converted, or not readable); empty when nothing.
    QString note;
    // The file's value or selection data could not be read: saving would replace it, so Save is refused until the
    // user sets the value.
    bool unreadable = false;
};

// What a workspace folder holds, as loaded: the protocol's parameters, the paths of the documents to show in molecule
// windows (those that exist; the shell opens them), the base directory (holding Quillon/conf/Dictionary.chm) and the
// database folder. Paths are absolute.
struct Workspace
{
    QString folder;
    QString protocolFile;
    QString baseDirectory;
    QString databaseFolder;
    std::vector<WorkspaceParameter> parameters;
    QStringList documents;
    // The protocol file's text as read; empty when it could not be read.
    QByteArray protocolText;
    // Empty when saving may replace the protocol file (it held a JSON object, was empty or did not exist);
    // otherwise why it may not, so that a file the user still has to mend is not written over.
    QString protocolUnusable;
    // One text per problem met while loading, each naming the file and what is wrong.
    QStringList problems;
};
