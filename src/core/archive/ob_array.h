#pragma once

#include "core/archive/archive.h"
#include "core/archive/object.h"

#include <cstddef>
#include <memory>
#include <vector>

// An array that owns its elements, archived as the object array of game files:
// its count, then every element as an object reference in index order. Elements
// may be null. Loading replaces what the array held.
template <class T>
class CTypedObArray
{
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    CTypedObArray() = default;
    CTypedObArray(CTypedObArray&&) noexcept = default;
    CTypedObArray& operator=(CTypedObArray&&) noexcept = default;

    std::size_t GetSize() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    T* GetAt(std::size_t index) const { return m_elements[index].get(); }
    T* operator[](std::size_t index) const { return m_elements[index].get(); }

    T* Add(std::unique_ptr<T> element)
    {
        m_elements.push_back(std::move(element));
        return m_elements.back().get();
    }
    // Puts element at index, deleting what was there.
    void SetAt(std::size_t index, std::unique_ptr<T> element) { m_elements[index] = std::move(element); }
    void RemoveAt(std::size_t index) { m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index)); }
    void RemoveAll() { m_elements.clear(); }

    typename Storage::const_iterator begin() const { return m_elements.begin(); }
    typename Storage::const_iterator end() const { return m_elements.end(); }

    void SerializeElements(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(m_elements.size());
            for (const auto& element : m_elements)
                ar.WriteObject(element.get());
            return;
        }
        std::size_t count = ar.ReadCount();
        // Every element takes at least its 2-byte tag.
        ar.RequireRemaining(count, 2);
        m_elements.clear();
        m_elements.resize(count);
        for (auto& element : m_elements)
            element = ar.ReadOwnedObject<T>();
    }

private:
    Storage m_elements;
};

// The generic object array: a board row is one, a zone's base is one.
class CObArray : public CObject, public CTypedObArray<CObject>
{
    BRV_DECLARE_SERIAL(CObArray)
public:
    void Serialize(CArchive& ar) override { SerializeElements(ar); }
};
