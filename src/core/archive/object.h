#pragma once

#include <cstdint>
#include <memory>

class CArchive;
class CObject;

// What the archive knows of a class: the name and schema written in its class
// record, how to make an empty object of it, and its base for kind tests.
struct CRuntimeClass
{
    const char* m_className;
    std::uint16_t m_schema;
    // Makes an empty object to be filled by Serialize; null for classes that
    // are never written as objects of their own.
    std::unique_ptr<CObject> (*m_create)();
    const CRuntimeClass* m_base;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

// The root of every class that goes into a game file.
class CObject
{
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const { return &classInfo; }
    // Writes or reads the object's fields in their one fixed order.
    virtual void Serialize(CArchive&) {}

    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass classInfo;
};

// In a class body: the class's record and its create function.
#define BRV_DECLARE_SERIAL(cls)                                                                    \
public:                                                                                            \
    static const CRuntimeClass classInfo;                                                          \
    const CRuntimeClass* GetRuntimeClass() const override { return &classInfo; }                   \
    static std::unique_ptr<CObject> CreateObject();

// In the class's source file.
#define BRV_IMPLEMENT_SERIAL(cls, base, schema)                                                    \
    const CRuntimeClass cls::classInfo{#cls, schema, &cls::CreateObject, &base::classInfo};        \
    std::unique_ptr<CObject> cls::CreateObject() { return std::make_unique<cls>(); }

// For classes with a record that are never created from a file (abstract bases).
#define BRV_DECLARE_DYNAMIC(cls)                                                                   \
public:                                                                                            \
    static const CRuntimeClass classInfo;                                                          \
    const CRuntimeClass* GetRuntimeClass() const override { return &classInfo; }

#define BRV_IMPLEMENT_DYNAMIC(cls, base, schema)                                                   \
    const CRuntimeClass cls::classInfo{#cls, schema, nullptr, &base::classInfo};
