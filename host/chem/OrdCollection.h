#pragma once

#include "OrraHostExport.h"

#include <vector>

class Object;
class TreeIterator;

// The objects an iterator yields, kept in iteration order.
class ORRAHOST_EXPORT OrdCollection
{
public:
    // Skips the first `first` objects, then keeps at most `count` of them (all when count is negative).
    OrdCollection(TreeIterator& iterator, int first, int count);

    int GetNumItems() const;
    // Null when index is out of range.
    Object* GetAt(int index) const;

private:
    std::vector<Object*> m_items;
};
