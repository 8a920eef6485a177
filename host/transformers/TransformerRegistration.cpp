/*
 * Records transformer registrations in one process-wide list, each with the editor factory's
 * creator count at that moment.
 */
#include "transformers/TransformerRegistration.h"

#include "parameters/PropertyEditorFactory.h"

namespace Transformers {

namespace {

std::vector<Registration>& Registry()
{
    // Created on first use, whatever the order of static initialisation.
    static std::vector<Registration> registrations;
    return registrations;
}

}

void RegisterTransformers()
{
    const std::size_t creators = PropertyEditorFactory::GetInstance().GetCreatorCount();
    Registry().push_back({L"QueryTypeDataTransformer", creators});
    Registry().push_back({L"QuerylistTypeDataTransformer", creators});
}

const std::vector<Registration>& GetRegistrations()
{
    return Registry();
}

}
