#pragma once
// Run-time classes: every host class hands out its CRuntimeClass through a
// static GetThisClass(), and IsKindOf accepts the class and its bases.
#include "afx/string.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class CObject {
public:
    virtual ~CObject() = default;
    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Inside a class body: declares its run-time class.
#define DECLARE_RUNTIME_CLASS(class_name)                 \
public:                                                   \
    static const CRuntimeClass* GetThisClass();           \
    const CRuntimeClass* GetRuntimeClass() const override;

// In one source file: defines the run-time class of class_name, derived from base_name.
#define IMPLEMENT_RUNTIME_CLASS(class_name, base_name)                                         \
    const CRuntimeClass* class_name::GetThisClass() {                                           \
        static const CRuntimeClass cls{#class_name, base_name::GetThisClass(), nullptr};        \
        return &cls;                                                                            \
    }                                                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

// As above, for classes that the host can also create by run-time class (documents).
#define IMPLEMENT_CREATABLE_CLASS(class_name, base_name)                                       \
    const CRuntimeClass* class_name::GetThisClass() {                                           \
        static const CRuntimeClass cls{#class_name, base_name::GetThisClass(),                  \
                                       []() -> CObject* { return new class_name(); }};          \
        return &cls;                                                                            \
    }                                                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }
