#pragma once

#include "common/URI.h"

#include <QString>

class QByteArray;
class QPushButton;
class QTemporaryDir;
class QWidget;

namespace Orra {
class RecordingApplication;
}

// Helpers shared by the plug-in's and the host application's tests.

// The push button among the widget's descendants whose caption is text, or null.
QPushButton* Button(const QWidget* widget, const QString& text);

// Writes the bytes to the file, making its folder if it is missing; false when not all of them were written.
bool WriteFile(const QString& path, const QByteArray& bytes);
// Writes the bytes to the named file in the folder; returns its path, or an empty text when not all were written.
QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// The "file" URI of a local path.
URI FileURI(const QString& path);

// Checks that the application has shown exactly one message, text, the way the plug-in reports failures: an
// application-modal error with an OK button and no title, detail or help topic.
void VerifyReported(const Orra::RecordingApplication& application, const QString& text);
