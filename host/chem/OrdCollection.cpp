/*
 * Drains a TreeIterator into a vector, skipping a prefix and stopping at a count, so items can
 * then be looked up by index.
 */
#include "chem/OrdCollection.h"

#include "chem/TreeIterator.h"

OrdCollection::OrdCollection(TreeIterator& iterator, int first, int count)
{
    int skipped = 0;
    // Skipped objects do not count towards count: with first 2 and count 3, up to five objects are
    // read and the last three are kept.
    while (count < 0 || static_cast<int>(m_items.size()) < count) {
        Object* next = iterator.GetNext();
        if (!next)
            break;
        if (skipped < first) {
            ++skipped;
            continue;
        }
        m_items.push_back(next);
    }
}

int OrdCollection::GetNumItems() const
{
    return static_cast<int>(m_items.size());
}

Object* OrdCollection::GetAt(int index) const
{
    return index >= 0 && index < GetNumItems() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}
