#pragma once

#include "widgets/FileDialog.h"

#include <string>
#include <vector>

class Path;
class QWidget;

// The file dialog in which the user picks query files: query file filter, open mode, one or more existing files,
// opening in startDirectory.
FileDialog CreateQueryFileDialog(QWidget* parent, const std::wstring& title, const Path& startDirectory);

// Runs the dialog. When the user accepts, the host is notified and the chosen files are returned; otherwise the
// result is empty. A file whose path holds a comma is refused with a message, as a comma-separated value cannot
// hold it. Host exceptions pass to the caller.
std::vector<URI> RunQueryFileDialog(FileDialog& dialog);
