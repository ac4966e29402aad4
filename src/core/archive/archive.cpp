/*
 * Turns values and linked objects into bytes and back, through paired writers and readers that
 * must agree on each layout. Writers end in Put and readers in Get, which refuse the wrong
 * direction; Get also refuses to run past the end. WriteObject and ReadReference call the object's
 * Serialize, which may come back here for nested objects. Both sides number classes and objects
 * from one counter in the same order, so a link is stored as an index. The Io calls follow
 * m_storing, so one Serialize can serve both directions.
 */
#include "core/archive/archive.h"

#include "core/archive/class_registry.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kBigTag = 0x7FFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint32_t kBigClassTag = 0x80000000;
constexpr std::uint16_t kWideString = 0xFFFE;
// Class names of 64 bytes or more are refused.
constexpr std::uint16_t kMaxClassName = 64;

}  // namespace

CArchive::CArchive() : m_storing(true) {}

CArchive::CArchive(std::span<const std::uint8_t> bytes, const CClassRegistry& registry)
    : m_storing(false), m_in(bytes), m_registry(&registry)
{
    // Entry 0 takes the slot of the null index, so that a number from NextIndex is also a position
    // in m_loaded.
    m_loaded.emplace_back();
}

CArchive::~CArchive() = default;

// ---------------------------------------------------------------- storing

void CArchive::Put(const void* data, std::size_t size)
{
    if (!m_storing)
        throw CArchiveException(CArchiveException::readOnly);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_out.insert(m_out.end(), bytes, bytes + size);
}

void CArchive::WriteU8(std::uint8_t value)
{
    Put(&value, 1);
}

void CArchive::WriteU16(std::uint16_t value)
{
    std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Put(b, 2);
}

void CArchive::WriteU32(std::uint32_t value)
{
    std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                         static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Put(b, 4);
}

void CArchive::WriteI32(std::int32_t value)
{
    WriteU32(static_cast<std::uint32_t>(value));
}

void CArchive::WritePoint(Point point)
{
    WriteI32(point.x);
    WriteI32(point.y);
}

void CArchive::WriteTime(std::int32_t seconds)
{
    WriteI32(seconds);
}

void CArchive::WriteString(std::string_view text)
{
    std::size_t n = text.size();
    // The 16-bit form stops short of 0xFFFE, which ReadString takes as the mark of a wide string,
    // so a length of 65534 already needs the 32-bit form. A length of 300 goes out as FF 2C 01.
    if (n < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < kWideString) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        if (n > 0xFFFFFFFFu)
            throw CArchiveException(CArchiveException::genericException);
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(n));
    }
    Put(text.data(), n);
}

void CArchive::WriteBytes(const void* data, std::size_t size)
{
    Put(data, size);
}

void CArchive::WriteCount(std::size_t count)
{
    // 0xFFFF is the escape to 32 bits, so a count of 65535 is itself written long: FF FF, then FF
    // FF 00 00.
    if (count < 0xFFFF) {
        WriteU16(static_cast<std::uint16_t>(count));
    } else {
        if (count > 0xFFFFFFFFu)
            throw CArchiveException(CArchiveException::genericException);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(count));
    }
}

std::uint32_t CArchive::NextIndex()
{
    // The limit keeps bit 31 of an index clear; the 32-bit tags use that bit to tell a class from
    // an object.
    if (m_nextIndex >= kMaxIndex)
        throw CArchiveException(CArchiveException::badIndex);
    return m_nextIndex++;
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    auto found = m_storedClasses.find(cls);
    if (found != m_storedClasses.end()) {
        std::uint32_t c = found->second;
        // Index 0x7FFF in the short form would give 0xFFFF, the new-class tag, so from there on
        // the long form is used. Class 1 is written as 0x8001, class 0x7FFF as 0x7FFF followed by
        // 0x80007FFF.
        if (c < kBigTag) {
            WriteU16(static_cast<std::uint16_t>(kClassTag | c));
        } else {
            WriteU16(kBigTag);
            WriteU32(kBigClassTag | c);
        }
        return;
    }
    std::size_t nameLength = std::strlen(cls->m_className);
    WriteU16(kNewClassTag);
    WriteU16(cls->m_schema);
    WriteU16(static_cast<std::uint16_t>(nameLength));
    Put(cls->m_className, nameLength);
    // Only a full class record takes an index, just as in ReadNewClass. A step more or less on one
    // side would shift the later links.
    m_storedClasses.emplace(cls, NextIndex());
}

void CArchive::WriteObject(CObject* object)
{
    if (!m_storing)
        throw CArchiveException(CArchiveException::readOnly);
    if (!object) {
        WriteU16(0);
        return;
    }
    auto found = m_storedObjects.find(object);
    if (found != m_storedObjects.end()) {
        std::uint32_t i = found->second;
        if (i < kBigTag) {
            WriteU16(static_cast<std::uint16_t>(i));
        } else {
            WriteU16(kBigTag);
            WriteU32(i);
        }
        return;
    }
    const CRuntimeClass* cls = object->GetRuntimeClass();
    // Loading builds objects through m_create, so a class without it is turned down before its
    // record is written.
    if (!cls->m_create)
        throw std::logic_error(std::string("class is not serialisable: ") + cls->m_className);
    WriteClass(cls);
    // The object is entered before its fields are written, so a link back to it from inside
    // Serialize becomes an index and not endless recursion. The first object of a new class gets 2
    // after its class got 1; a second one written after it gets 3.
    m_storedObjects.emplace(object, NextIndex());
    object->Serialize(*this);
}

// ---------------------------------------------------------------- loading

void CArchive::Get(void* data, std::size_t size)
{
    if (m_storing)
        throw CArchiveException(CArchiveException::writeOnly);
    if (size > GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
    if (size)
        std::memcpy(data, m_in.data() + m_pos, size);
    m_pos += size;
}

void CArchive::RequireRemaining(std::size_t count, std::size_t eachSize) const
{
    // Dividing avoids the overflow that count * eachSize could have. With 7 bytes left and 2-byte
    // elements, a count of 3 passes and 4 throws.
    if (eachSize && count > GetRemaining() / eachSize)
        throw CArchiveException(CArchiveException::endOfFile);
}

std::uint8_t CArchive::ReadU8()
{
    std::uint8_t b;
    Get(&b, 1);
    return b;
}

std::uint16_t CArchive::ReadU16()
{
    std::uint8_t b[2];
    Get(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CArchive::ReadU32()
{
    std::uint8_t b[4];
    Get(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t CArchive::ReadI32()
{
    return static_cast<std::int32_t>(ReadU32());
}

Point CArchive::ReadPoint()
{
    Point p;
    p.x = ReadI32();
    p.y = ReadI32();
    return p;
}

std::int32_t CArchive::ReadTime()
{
    return ReadI32();
}

std::string CArchive::ReadString()
{
    bool wide = false;
    std::size_t length = ReadU8();
    if (length == 0xFF) {
        std::uint16_t w = ReadU16();
        if (w == kWideString) {
            // A wide string: its length follows in the same scheme.
            wide = true;
            length = ReadU8();
            if (length == 0xFF) {
                w = ReadU16();
                length = w == 0xFFFF ? ReadU32() : w;
            }
        } else {
            length = w == 0xFFFF ? ReadU32() : w;
        }
    }
    RequireRemaining(length, wide ? 2 : 1);
    std::string text(length, '\0');
    if (!wide) {
        Get(text.data(), length);
        return text;
    }
    for (char& c : text) {
        std::uint16_t unit = ReadU16();
        // One unit gives one char, so the length holds; a unit from 0x100 up does not fit and
        // becomes a question mark.
        c = unit < 0x100 ? static_cast<char>(unit) : '?';
    }
    return text;
}

void CArchive::ReadBytes(void* data, std::size_t size)
{
    Get(data, size);
}

std::size_t CArchive::ReadCount()
{
    std::uint16_t w = ReadU16();
    return w == 0xFFFF ? ReadU32() : w;
}

const CRuntimeClass* CArchive::ReadNewClass()
{
    std::uint16_t schema = ReadU16();
    std::uint16_t length = ReadU16();
    // The first test also keeps the name inside its 64-byte buffer. No terminator is added there,
    // so the lookup passes the length along.
    if (length >= kMaxClassName || length > GetRemaining())
        throw CArchiveException(CArchiveException::badClass);
    char name[kMaxClassName];
    Get(name, length);
    const CRuntimeClass* cls = m_registry->Find(std::string_view(name, length));
    if (!cls)
        throw CArchiveException(CArchiveException::badClass);
    if (cls->m_schema != schema)
        throw CArchiveException(CArchiveException::badSchema);
    LoadEntry entry;
    entry.cls = cls;
    std::uint32_t index = NextIndex();
    (void)index;  // equals m_loaded.size(): classes and objects share the numbering
    m_loaded.push_back(std::move(entry));
    return cls;
}

std::uint32_t CArchive::ReadReference(const CRuntimeClass* expected)
{
    if (m_storing)
        throw CArchiveException(CArchiveException::writeOnly);
    std::uint16_t tag = ReadU16();
    std::uint32_t bigTag;
    // The short form's class bit moves from bit 15 to bit 31, so both forms can be tested alike
    // below: 0x8001 becomes 0x80000001, while 5 stays 5.
    if (tag == kBigTag)
        bigTag = ReadU32();
    else
        bigTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & 0x7FFFu);

    const std::uint32_t highest = m_nextIndex - 1;
    if (!(bigTag & kBigClassTag)) {
        if (bigTag == 0)
            return 0;
        if (bigTag > highest)
            throw CArchiveException(CArchiveException::badIndex);
        const LoadEntry& entry = m_loaded[bigTag];
        // Class entries have no object, so an object link that lands on one is refused here; the
        // class branch below makes the opposite test.
        if (!entry.object)
            throw CArchiveException(CArchiveException::badClass);
        if (expected && !entry.cls->IsDerivedFrom(expected))
            throw CArchiveException(CArchiveException::badClass);
        return bigTag;
    }

    const CRuntimeClass* cls;
    if (tag == kNewClassTag) {
        cls = ReadNewClass();
    } else {
        std::uint32_t c = bigTag & 0x7FFFFFFFu;
        if (c == 0 || c > highest)
            throw CArchiveException(CArchiveException::badIndex);
        if (m_loaded[c].object)
            throw CArchiveException(CArchiveException::badClass);
        cls = m_loaded[c].cls;
    }
    if (expected && !cls->IsDerivedFrom(expected))
        throw CArchiveException(CArchiveException::badClass);
    // m_schemas holds one entry for each object being read, so its size is the nesting depth. The
    // limit bounds the recursion through Serialize.
    if (m_schemas.size() >= kMaxNesting)
        throw CArchiveException(CArchiveException::badClass);

    LoadEntry entry;
    entry.cls = cls;
    entry.held = cls->m_create();
    entry.object = entry.held.get();
    entry.reading = true;
    std::uint32_t index = NextIndex();
    // Added before Serialize runs, so that the object's fields can link back to it and nested
    // objects get the numbers that WriteObject gave them.
    m_loaded.push_back(std::move(entry));

    m_schemas.push_back(cls->m_schema);
    m_loaded[index].object->Serialize(*this);
    m_schemas.pop_back();
    // Nested reads may grow m_loaded and move its entries, so the entry is looked up again by
    // index; a reference kept across Serialize could dangle.
    m_loaded[index].reading = false;
    return index;
}

std::unique_ptr<CObject> CArchive::Claim(std::uint32_t index)
{
    LoadEntry& entry = m_loaded[index];
    // held is empty once an owner has taken the object, and reading is still set when an object's
    // own fields, or those nested in it, try to claim it.
    if (!entry.held || entry.reading)
        throw CArchiveException(CArchiveException::badIndex);
    // The entry keeps its plain object pointer, so later links still resolve, but they are good
    // only while the new owner keeps the object alive.
    return std::move(entry.held);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    std::uint32_t index = ReadReference(expected);
    return index ? m_loaded[index].object : nullptr;
}

std::uint16_t CArchive::GetObjectSchema() const
{
    // 0xFFFF means that no object is being read, which is also the answer throughout storing.
    return m_schemas.empty() ? 0xFFFF : m_schemas.back();
}

// ---------------------------------------------------------------- both

void CArchive::Io(std::uint8_t& value)
{
    if (m_storing)
        WriteU8(value);
    else
        value = ReadU8();
}

void CArchive::Io(std::uint16_t& value)
{
    if (m_storing)
        WriteU16(value);
    else
        value = ReadU16();
}

void CArchive::Io(std::uint32_t& value)
{
    if (m_storing)
        WriteU32(value);
    else
        value = ReadU32();
}

void CArchive::Io(std::int32_t& value)
{
    if (m_storing)
        WriteI32(value);
    else
        value = ReadI32();
}

void CArchive::Io(Point& point)
{
    if (m_storing)
        WritePoint(point);
    else
        point = ReadPoint();
}

void CArchive::Io(std::string& text)
{
    if (m_storing)
        WriteString(text);
    else
        text = ReadString();
}

void CArchive::IoWords(std::vector<std::uint16_t>& words)
{
    if (m_storing) {
        WriteCount(words.size());
        for (std::uint16_t w : words)
            WriteU16(w);
        return;
    }
    std::size_t count = ReadCount();
    // Checked before the resize, so a false count throws with words untouched and nothing
    // allocated.
    RequireRemaining(count, 2);
    words.resize(count);
    for (std::uint16_t& w : words)
        w = ReadU16();
}
