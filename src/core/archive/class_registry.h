#pragma once

#include <string_view>
#include <vector>

struct CRuntimeClass;

// The classes a file may name in its class records. Loading only ever creates
// objects of classes registered here.
class CClassRegistry
{
public:
    CClassRegistry() = default;
    CClassRegistry(std::initializer_list<const CRuntimeClass*> classes);

    void Register(const CRuntimeClass* cls);
    // The class with exactly this name (case-sensitive), or null.
    const CRuntimeClass* Find(std::string_view name) const;

private:
    std::vector<const CRuntimeClass*> m_classes;
};
