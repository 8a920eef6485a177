#pragma once

#include "common/URI.h"

#include <QString>

class QPushButton;
class QWidget;

namespace Orra {
class RecordingApplication;
}

// Helpers shared by the plug-in's and the host application's tests.

// The push button among the widget's descendants whose caption is text, or null.
QPushButton* Button(const QWidget* widget, const QString& text);

// The "file" URI of a local path.
URI FileURI(const QString& path);

// Checks that the application has shown exactly one message, text, the way the plug-in reports failures: an
// application-modal error with an OK button and no title, detail or help topic.
void VerifyReported(const Orra::RecordingApplication& application, const QString& text);
