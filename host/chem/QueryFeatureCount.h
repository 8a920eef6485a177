#pragma once

#include "OrraHostExport.h"

class Object;

// The number of QueryOp nodes at or below object whose parent is a FeatureSet operator: the features of a query
// model. 0 for null. The plug-in's count editors and orra-host's row messages count a window query with it.
ORRAHOST_EXPORT int CountQueryFeatures(Object* object);
