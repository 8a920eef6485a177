#pragma once

#include "OrraHostExport.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

class IDataObject;
class Molecule;
class Object;

namespace Orra {
class IApplication;
}

// Name lookups over the application's molecule-window documents and data objects. Returned objects belong to
// their documents.
namespace ExperimentOrraTools {

// A query model is a window document whose tree root has a QueryOp child of operator FeatureSet. Each gives the
// pair (document name, "window:" + document name), in window order.
ORRAHOST_EXPORT std::vector<std::pair<std::wstring, std::wstring>> GetQueries(Orra::IApplication& application);

// The tree root of the first window document with that name, else the first object (depth-first, documents in
// window order) labelled with it; null when none is.
ORRAHOST_EXPORT Object* FindObject(Orra::IApplication& application, const std::wstring& name);

// The first molecule labelled with the name, else the only molecule of the first document with that name;
// null when there is none.
ORRAHOST_EXPORT Molecule* FindMolecule(Orra::IApplication& application, const std::wstring& name);

// The first data object with that name, or an empty pointer.
ORRAHOST_EXPORT boost::shared_ptr<IDataObject> FindDataObject(Orra::IApplication& application,
                                                              const std::wstring& name);

}
