#pragma once

#include "parameters/ParameterDialogEditLine.h"
#include "parameters/ParameterDialogPropertyEditor.h"

#include <boost/make_shared.hpp>

#include <memory>

// The cell widget of a feature editor: an edit line showing the editor's value that opens a new Dialog on it.
// Any failure while they are built (such as an unreadable feature dictionary) gives no widget, and no widget is
// left behind in parent.
template <class Dialog>
QWidget* CreateFeatureEditLine(const ParameterDialogPropertyEditor& editor, QWidget* parent,
                               const QStyleOptionViewItem& option)
{
    try {
        const QString value = editor.GetValue().toString();
        auto line = std::make_unique<ParameterDialogEditLine>(parent, option, value, true);
        line->SetDialog(boost::make_shared<Dialog>(line.get(), editor.GetParameterType(), value,
                                                   editor.GetSupporterData()));
        return line.release();
    } catch (...) {
        return nullptr;
    }
}
