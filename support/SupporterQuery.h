#pragma once

#include <string>
#include <vector>

class Molecule;
class Object;

namespace Vesk {
class ParameterData;
}

// What the first supporter record says about the query or structure that feeds an edited parameter.
// Lookups go through the plug-in's application and throw its "Plugin not initialized" while there is none.

// The first record, or null when the supporter data is empty.
const Vesk::ParameterData* FirstSupporterRecord(const std::vector<Vesk::ParameterData>& supporterData);

// True when the record's value text is the path of a query file: its origin marker is
// ParameterFamily::FileOriginMarker or empty.
// Otherwise the value text names an object in a molecule window.
bool NamesQueryFile(const Vesk::ParameterData& record);

// The data-model object named by the record's value text, or null. The object belongs to its document.
Object* FindSupporterObject(const Vesk::ParameterData& record);

// The molecule named valueText in a window, else the only molecule of the data object named originMarker;
// null when neither gives one. The molecule belongs to its document.
Molecule* FindSupporterMolecule(const std::wstring& valueText, const std::wstring& originMarker);
