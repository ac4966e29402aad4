#pragma once

#include "core/archive/archive_exception.h"
#include "core/archive/object.h"
#include "core/toolkit/geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CClassRegistry;

// The object archive of saved games: a flat little-endian byte stream of values,
// strings, counts and objects framed by class records. One archive serves one
// direction. A storing archive collects its bytes in memory (the caller writes
// them to disk in one go); a loading archive reads from bytes held by the caller
// and checks every count and length against what remains before it allocates.
class CArchive
{
public:
    // Objects nested deeper than this in a file are refused; the game nests two.
    static constexpr int kMaxNesting = 32;
    // Index numbers of classes and objects stay below this.
    static constexpr std::uint32_t kMaxIndex = 0x3FFFFFFE;

    // Storing.
    CArchive();
    // Loading; objects are created only from classes of the registry. The
    // archive reads the bytes and the registry in place: both must outlive it,
    // so temporaries are refused at compile time.
    CArchive(std::span<const std::uint8_t> bytes, const CClassRegistry& registry);
    CArchive(std::vector<std::uint8_t>&& bytes, const CClassRegistry& registry) = delete;
    CArchive(std::span<const std::uint8_t> bytes, CClassRegistry&& registry) = delete;
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    // --- storing ---
    void WriteU8(std::uint8_t value);
    void WriteU16(std::uint16_t value);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value);
    void WritePoint(Point point);
    void WriteTime(std::int32_t seconds);
    void WriteString(std::string_view text);
    void WriteBytes(const void* data, std::size_t size);
    void WriteCount(std::size_t count);
    // Null, the index of an object already written, or its class and fields.
    void WriteObject(CObject* object);

    // The bytes written so far.
    const std::vector<std::uint8_t>& GetBytes() const { return m_out; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_out); }

    // --- loading ---
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32();
    Point ReadPoint();
    std::int32_t ReadTime();
    std::string ReadString();
    void ReadBytes(void* data, std::size_t size);
    std::size_t ReadCount();
    // A link to an object read before or now; the object stays the archive's
    // until an owner claims it. With an expected class, any other is bad class.
    CObject* ReadObject(const CRuntimeClass* expected = nullptr);
    // An object that the caller will own. It must be new to the caller: a file
    // that would hand one object to two owners, or an object to itself, is
    // refused (bad index); one of another class than T is bad class.
    template <class T>
    std::unique_ptr<T> ReadOwnedObject();

    // Bytes not yet read.
    std::size_t GetRemaining() const { return m_in.size() - m_pos; }
    // Throws end of file unless count elements of at least eachSize bytes can
    // still follow. Callers check before they size anything by a count.
    void RequireRemaining(std::size_t count, std::size_t eachSize) const;
    // The schema in the class record of the object being read.
    std::uint16_t GetObjectSchema() const;
    // For an owner that lets go of objects it read from this archive before the
    // archive is done: what it hands over here lives as long as the archive, so
    // that a later reference to those objects is refused as it would have been.
    void KeepUntilDone(std::shared_ptr<const void> owner) { m_keptUntilDone.push_back(std::move(owner)); }

    // --- both directions ---
    void Io(std::uint8_t& value);
    void Io(std::uint16_t& value);
    void Io(std::uint32_t& value);
    void Io(std::int32_t& value);
    void Io(Point& point);
    void Io(std::string& text);
    // A 16-bit word array: count, then the words as one block.
    void IoWords(std::vector<std::uint16_t>& words);

private:
    struct LoadEntry
    {
        const CRuntimeClass* cls = nullptr;
        CObject* object = nullptr;        // null for a class entry
        std::unique_ptr<CObject> held;    // the object while nobody has claimed it
        bool reading = false;             // its fields are being read now
    };

    void Put(const void* data, std::size_t size);
    void Get(void* data, std::size_t size);
    std::uint32_t NextIndex();
    void WriteClass(const CRuntimeClass* cls);
    // Reads a reference; returns the load index of the object, 0 for null.
    std::uint32_t ReadReference(const CRuntimeClass* expected);
    const CRuntimeClass* ReadNewClass();
    std::unique_ptr<CObject> Claim(std::uint32_t index);

    bool m_storing;
    std::uint32_t m_nextIndex = 1;

    std::vector<std::uint8_t> m_out;
    std::unordered_map<const CObject*, std::uint32_t> m_storedObjects;
    std::unordered_map<const CRuntimeClass*, std::uint32_t> m_storedClasses;

    std::span<const std::uint8_t> m_in;
    std::size_t m_pos = 0;
    const CClassRegistry* m_registry = nullptr;
    std::vector<LoadEntry> m_loaded;        // by index; entry 0 is null
    std::vector<std::uint16_t> m_schemas;   // of the objects being read, innermost last
    std::vector<std::shared_ptr<const void>> m_keptUntilDone;
};

template <class T>
std::unique_ptr<T> CArchive::ReadOwnedObject()
{
    std::uint32_t index = ReadReference(nullptr);
    if (index == 0)
        return nullptr;
    if (!dynamic_cast<T*>(m_loaded[index].object))
        throw CArchiveException(CArchiveException::badClass);
    std::unique_ptr<CObject> owned = Claim(index);
    return std::unique_ptr<T>(static_cast<T*>(owned.release()));
}
