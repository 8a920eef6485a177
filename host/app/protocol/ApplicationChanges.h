#pragma once

#include <QObject>

// Announces changes of what the application reports to the editors: the open documents, the data objects and the
// base directory. Views that explain the editors' behaviour listen to it.
class ApplicationChanges : public QObject
{
    Q_OBJECT

signals:
    void changed();
};
