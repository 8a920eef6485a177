#pragma once

#include "OrraHostExport.h"

// Run-time class tests of the molecular data model. Every class has a class-type code; IsA answers true for the
// object's own class and each of its base classes.
class ORRAHOST_EXPORT ObjectBaseTypeV1
{
public:
    using ClassType = int;

    virtual ~ObjectBaseTypeV1();
    virtual ClassType GetClassType() const = 0;
    virtual bool IsA(ClassType type) const = 0;
};

#define ORRA_DATA_MODEL_CLASS(Base, Code)                                                                              \
public:                                                                                                                \
    static constexpr ClassType classType = Code;                                                                       \
    ClassType GetClassType() const override { return classType; }                                                      \
    bool IsA(ClassType type) const override { return type == classType || Base::IsA(type); }
