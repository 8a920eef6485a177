#pragma once

#include "chem/TreeNode.h"

#include <vector>

// A named set of other objects of the same tree (a query's feature group). It does not own its members.
class ORRAHOST_EXPORT NamedCollection : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 4)

public:
    explicit NamedCollection(const std::string& label = std::string());

    void AddMember(Object* member);
    const std::vector<Object*>& GetMembers() const;

private:
    std::vector<Object*> m_members;
};
