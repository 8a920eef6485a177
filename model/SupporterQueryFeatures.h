#pragma once

#include <vector>

class PEList;

namespace Vesk {
class ParameterData;
}

// The features of the query that the first supporter record names (see support/SupporterQuery.h).

// The number of features of the query that the first record names; 0 when there is no record, the file gives no
// features or the window object is not found.
int CountSupporterQueryFeatures(const std::vector<Vesk::ParameterData>& supporterData);

// For a file query, offers the file's feature entries as a multi-select list: the editor's choices are kept when it
// already has some, else read from the file. False, with the editor untouched, when the record names no file or the
// file gives no features.
bool OfferQueryFileFeatures(PEList& editor, const Vesk::ParameterData& record);
