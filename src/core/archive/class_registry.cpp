/*
 * Keeps a flat list of class records that can create objects, searched by exact name; the first
 * record under a name wins and later duplicates are ignored.
 */
#include "core/archive/class_registry.h"

#include "core/archive/object.h"

CClassRegistry::CClassRegistry(std::initializer_list<const CRuntimeClass*> classes)
{
    for (const CRuntimeClass* cls : classes)
        Register(cls);
}

void CClassRegistry::Register(const CRuntimeClass* cls)
{
    if (cls && cls->m_create && !Find(cls->m_className))
        m_classes.push_back(cls);
}

const CRuntimeClass* CClassRegistry::Find(std::string_view name) const
{
    for (const CRuntimeClass* cls : m_classes)
        if (name == cls->m_className)
            return cls;
    return nullptr;
}
