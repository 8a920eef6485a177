#pragma once

#include <QString>

// An editor whose value must be one of the choices its cell offers. A text given for it that no choice shows is
// refused instead of being stored as it is, since nothing could use it.
class ChoiceOnlyEditor
{
public:
    virtual ~ChoiceOnlyEditor() = default;
    // What the cell accepts, for the refusal's message ("the title of a molecule open in a window").
    virtual QString AcceptedForm() const = 0;
};
