#pragma once

#include "chem/ObjectBaseTypeV1.h"

#include <cstddef>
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

private:
    void Adopt(std::unique_ptr<Object> child);

    std::string m_label;
    Object* m_parent = nullptr;
    std::vector<std::unique_ptr<Object>> m_children;
};
