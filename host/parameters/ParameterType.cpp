/*
 * Wraps a parameter's dataset-supporters type text, copied in and out.
 */
#include "parameters/ParameterType.h"

ParameterType::ParameterType() = default;

ParameterType::ParameterType(const std::wstring& datasetSupportersType)
    : m_datasetSupportersType(datasetSupportersType)
{
}

std::wstring ParameterType::GetDatasetSupportersType() const
{
    return m_datasetSupportersType;
}
