#pragma once

#include "chem/ObjectBaseTypeV1.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A node of the molecular data model. An object owns its children; labels are UTF-8.
class ORRAHOST_EXPORT Object : public ObjectBaseTypeV1
{
public:
    static constexpr ClassType classType = 1;

    explicit Object(const std::string& label = std::string());
    ~Object() override;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ClassType GetClassType() const override;
    bool IsA(ClassType type) const override;

    const std::string& GetLabel() const;
    void SetLabel(const std::string& label);

    // Null for a top-level object.
    Object* GetParent() const;
    // The topmost ancestor; the object itself when it has no parent.
    Object* GetRoot();

    // Takes ownership of the child and returns it.
    template <class T>
    T* AddChild(std::unique_ptr<T> child)
    {
        T* added = child.get();
        Adopt(std::move(child));
        return added;
    }

    std::size_t GetChildCount() const;
    // Null when index is out of range.
    Object* GetChild(std::size_t index) const;
    // Whether GetChildCount() would be above 0, without building children kept in a compact form.
    bool HasChildren() const;
    // The object's position among its parent's children; 0 for a top-level object.
    std::size_t GetIndexInParent() const;
    // False only when no descendant of the object can be of that class type, so that a search for it need not
    // build children kept in a compact form.
    virtual bool MayHaveDescendantsOf(ClassType type) const;
    // False only when no descendant of the object can carry that label (a search by label need not build compact
    // children).
    virtual bool MayHaveDescendantLabelled(const std::string& label) const;

protected:
    // For objects that keep their children in a compact form: BuildChildren runs once, the first time the children
    // are asked for, and adds them with AddChild.
    void SetChildrenPending();
    bool AreChildrenPending() const;
    virtual void BuildChildren();
    // Destroys the children and marks them pending again, so that they are built anew when next asked for; for
    // objects that can make their children again from what they keep.
    void ReleaseChildren();

private:
    void Adopt(std::unique_ptr<Object> child);
    void EnsureChildren() const;

    std::string m_label;
    Object* m_parent = nullptr;
    std::vector<std::unique_ptr<Object>> m_children;
    std::uint32_t m_indexInParent = 0;
    mutable bool m_childrenPending = false;
};
