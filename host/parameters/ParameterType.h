#pragma once

#include "OrraHostExport.h"

#include <string>

// The type of a protocol parameter, named by its dataset-supporters type text ("QueryType", "BoundsType", ...).
class ORRAHOST_EXPORT ParameterType
{
public:
    ParameterType();
    explicit ParameterType(const std::wstring& datasetSupportersType);

    std::wstring GetDatasetSupportersType() const;

private:
    std::wstring m_datasetSupportersType;
};
