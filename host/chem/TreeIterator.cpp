/*
 * Walks object trees. ChildIterator steps an index over one object's children. DescendentIterator
 * keeps a stack of node and next-child-index pairs for a depth-first pre-order walk. Its GetNext
 * yields the pending start object first, then takes nodes from Advance and skips those that fail
 * Qualifies, which applies the class test and the filter.
 */
#include "chem/TreeIterator.h"

#include "chem/Object.h"

IteratorFilter::~IteratorFilter() = default;

TreeIterator::~TreeIterator() = default;

ChildIterator::ChildIterator(Object* object, bool reverse, Iterator::TreeChangePolicy)
    : m_object(object)
    , m_reverse(reverse)
{
}

Object* ChildIterator::GetNext()
{
    if (!m_object || m_next >= m_object->GetChildCount())
        return nullptr;
    // Reverse counts from the end: with 3 children, m_next 0, 1 and 2 give indices 2, 1 and 0.
    const std::size_t index = m_reverse ? m_object->GetChildCount() - 1 - m_next : m_next;
    ++m_next;
    return m_object->GetChild(index);
}

DescendentIterator::DescendentIterator(Object* start, ObjectBaseTypeV1::ClassType type, bool includeStart,
                                       Iterator::TreeChangePolicy, const IteratorFilter* filter)
    : m_anyType(false)
    , m_type(type)
    , m_filter(filter)
    , m_pendingStart(includeStart ? start : nullptr)
{
    if (start)
        m_stack.emplace_back(start, 0);
}

DescendentIterator::DescendentIterator(Object* start, bool includeStart, Iterator::TreeChangePolicy policy,
                                       const IteratorFilter* filter)
    : DescendentIterator(start, 0, includeStart, policy, filter)
{
    // The delegated type 0 is never read while m_anyType is true.
    m_anyType = true;
}

Object* DescendentIterator::GetNext()
{
    if (m_pendingStart) {
        Object* start = m_pendingStart;
        m_pendingStart = nullptr;
        if (Qualifies(*start))
            return start;
    }
    while (Object* next = Advance()) {
        if (Qualifies(*next))
            return next;
    }
    return nullptr;
}

Object* DescendentIterator::Advance()
{
    while (!m_stack.empty()) {
        auto& [node, nextChild] = m_stack.back();
        // A null child marks the end of node's children, so its pair is popped and the walk
        // resumes in the parent.
        Object* child = node->GetChild(nextChild++);
        if (!child) {
            m_stack.pop_back();
            continue;
        }
        // A subtree that cannot hold the class sought is not walked (and its compact children are not built).
        if (m_anyType || child->MayHaveDescendantsOf(m_type))
            m_stack.emplace_back(child, 0);
        return child;
    }
    return nullptr;
}

bool DescendentIterator::Qualifies(const Object& object) const
{
    return (m_anyType || object.IsA(m_type)) && (!m_filter || m_filter->Accept(object));
}
