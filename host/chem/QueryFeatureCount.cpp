/*
 * Walks the QueryOp descendants of object, itself included, and counts those whose parent is a
 * FeatureSet operator.
 */
#include "chem/QueryFeatureCount.h"

#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"

int CountQueryFeatures(Object* object)
{
    if (!object)
        return 0;
    int count = 0;
    DescendentIterator queryOps(object, QueryOp::classType, true, Iterator::Ignore);
    while (const Object* queryOp = queryOps.GetNext()) {
        const Object* parent = queryOp->GetParent();
        // The start object's parent may be null or not a QueryOp, so both are checked before the
        // cast.
        if (parent && parent->IsA(QueryOp::classType) &&
            static_cast<const QueryOp*>(parent)->GetOp() == QueryOp::FeatureSet)
            ++count;
    }
    return count;
}
