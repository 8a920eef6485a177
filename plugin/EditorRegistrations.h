#pragma once

#include <vector>

class PropertyEditorCreatorBase;

// One editor class that the plug-in registers with the host's editor factory.
struct EditorRegistration
{
    // The editor's class name.
    const char* editorName;
    // A new creator of the editor; the caller owns it.
    PropertyEditorCreatorBase* (*makeCreator)();
};

// The thirteen editor classes, in the order in which their creators are registered.
const std::vector<EditorRegistration>& EditorRegistrations();

// Registers one creator per editor class with the factory, in list order, making each right before its own
// registration; the factory keeps them. Every call registers a full set: hosts rely on Start doing exactly this.
void RegisterEditorCreators();
