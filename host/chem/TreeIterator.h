#pragma once

#include "chem/ObjectBaseTypeV1.h"

#include <cstddef>
#include <utility>
#include <vector>

class Object;

namespace Iterator {
// What an iterator does when the tree changes under it. Ignore (0) walks the tree as it stands at each step.
enum TreeChangePolicy { Ignore = 0 };
}

// Decides which objects a DescendentIterator yields.
class ORRAHOST_EXPORT IteratorFilter
{
public:
    virtual ~IteratorFilter();
    virtual bool Accept(const Object& object) const = 0;
};

class ORRAHOST_EXPORT TreeIterator
{
public:
    virtual ~TreeIterator();
    // The next object, or null at the end.
    virtual Object* GetNext() = 0;
};

// The direct children of an object, first to last (or last to first when reverse is true).
class ORRAHOST_EXPORT ChildIterator : public TreeIterator
{
public:
    ChildIterator(Object* object, bool reverse, Iterator::TreeChangePolicy policy);
    Object* GetNext() override;

private:
    Object* m_object;
    bool m_reverse;
    std::size_t m_next = 0;
};

// The descendants of an object in depth-first pre-order, optionally only those of one class type.
// includeStart: the start object itself comes first when it qualifies.
class ORRAHOST_EXPORT DescendentIterator : public TreeIterator
{
public:
    DescendentIterator(Object* start, ObjectBaseTypeV1::ClassType type, bool includeStart,
                       Iterator::TreeChangePolicy policy, const IteratorFilter* filter = nullptr);
    DescendentIterator(Object* start, bool includeStart, Iterator::TreeChangePolicy policy,
                       const IteratorFilter* filter = nullptr);
    Object* GetNext() override;

private:
    Object* Advance();
    bool Qualifies(const Object& object) const;

    bool m_anyType;
    ObjectBaseTypeV1::ClassType m_type;
    const IteratorFilter* m_filter;
    Object* m_pendingStart;
    // Each entry: a node and the index of its next child to visit.
    std::vector<std::pair<Object*, std::size_t>> m_stack;
};
