/*
 * Exercises the archive byte format from both directions: hand-written bytes are compared with
 * what a storing archive produces, then given to a loading archive that has to return the same
 * values. Small builder functions assemble the streams, and CauseOfReading turns a failed load
 * into a plain cause, so malformed input can be listed in tables. Loading archives are given the
 * class registry, because class names in the stream have to be resolved; storing ones are built
 * without it. The closing tests cover how failures and errno values become causes and message
 * texts.
 */
#include "core/archive/archive.h"
#include "core/archive/archive_messages.h"
#include "core/archive/class_registry.h"
#include "core/archive/ob_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small class with a value and a link to another object, to exercise the
// framing without the game's classes.
class CTestThing : public CObject
{
    BRV_DECLARE_SERIAL(CTestThing)
public:
    std::uint16_t m_value = 0;
    // Not owned: nothing here deletes it, and the tests point it at objects on the stack.
    CObject* m_link = nullptr;

    // One function serves both directions, and the field order is the file format: the value, then
    // the tag of the link. A value of 7 with a null link is therefore stored as 07 00 00 00.
    void Serialize(CArchive& ar) override
    {
        ar.Io(m_value);
        if (ar.IsStoring())
            ar.WriteObject(m_link);
        else
            m_link = ar.ReadObject();
    }
};
// The schema number 3 is written into the class record and compared on loading, so a record for
// this class with schema 2 fails with badSchema.
BRV_IMPLEMENT_SERIAL(CTestThing, CObject, 3)

const CClassRegistry& Registry()
{
    // Only these two classes can be created from a stream; another name, even one differing in a
    // single letter's case, is an unknown class.
    static const CClassRegistry registry{&CObArray::classInfo, &CTestThing::classInfo};
    return registry;
}

// Joins the parts in the order given, so a stream can mix literal bytes with the results of the
// other builders.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Gives the bare characters without length or terminator; the caller has to write the length in
// front.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Builds the record that introduces a class: the tag 0xFFFF, the schema and the name length as
// little-endian words, then the name. For CTestThing with schema 3 that is FF FF 03 00 0A 00 and
// ten characters.
Bytes NewClassRecord(const std::string& name, std::uint16_t schema)
{
    return Cat({{0xFF, 0xFF, static_cast<std::uint8_t>(schema), static_cast<std::uint8_t>(schema >> 8),
                 static_cast<std::uint8_t>(name.size()), static_cast<std::uint8_t>(name.size() >> 8)},
                Text(name)});
}

// Loads the bytes as an object array, so each input has to begin with an element count, followed
// by the object tags. Bytes left over after the last element are not noticed, and exceptions of
// other types pass through to the test.
CArchiveException::Cause CauseOfReading(const Bytes& bytes)
{
    CArchive ar(bytes, Registry());
    try {
        CTypedObArray<CObject> array;
        array.SerializeElements(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    // Reached only when the whole array loads. The malformed inputs all expect another cause, so a
    // stream accepted by mistake shows up as a mismatch.
    return CArchiveException::none;
}

// A length below 255 takes one byte, 0xFF introduces a 16-bit length, and a further 0xFFFF a
// 32-bit one. 0xFFFE already needs the longest form, because FF FE FF is the mark of a wide
// string. 70000 is 0x11170, stored as 70 11 01 00.
TEST(Archive, StringLengthPrefixes)
{
    struct Case
    {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        CArchive out;
        out.WriteString(text);
        const Bytes& bytes = out.GetBytes();
        // This has to stop the test on failure, since the next line slices off the prefix and
        // would run past the end of a shorter output.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);
        CArchive in(bytes, Registry());
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
}

TEST(Archive, ReadsWideStrings)
{
    // 0xFF, then 0xFFFE marks two-byte characters; the length follows as usual.
    const Bytes shortWide = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0, 0x3A, 0x04};
    CArchive in(shortWide, Registry());
    // The third character is the code unit 0x043A, low byte first, which comes back as a question
    // mark.
    EXPECT_EQ(in.ReadString(), "ab?");

    // After the wide mark, FF 00 01 is the ordinary 16-bit length form, giving 256. It counts
    // characters, not bytes, so 512 bytes follow.
    Bytes longWide = {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01};
    for (int i = 0; i < 256; ++i)
        longWide.insert(longWide.end(), {'z', 0});
    CArchive in2(longWide, Registry());
    EXPECT_EQ(in2.ReadString(), std::string(256, 'z'));
}

// A count up to 65534 is a single word. 65535 is the escape to a 32-bit count and so cannot stand
// for itself; it is written as FF FF followed by FF FF 00 00.
TEST(Archive, CountForms)
{
    struct Case
    {
        std::size_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {65534, {0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {100000, {0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CArchive out;
        out.WriteCount(c.count);
        EXPECT_EQ(out.GetBytes(), c.bytes);
        CArchive in(c.bytes, Registry());
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(Archive, PrimitivesAreLittleEndian)
{
    CArchive out;
    out.WriteU8(0x12);
    out.WriteU16(0x3456);
    out.WriteU32(0x789ABCDE);
    // A point is two signed 32-bit numbers, so -1 becomes four FF bytes and 2 becomes 02 00 00 00.
    out.WritePoint(Point{-1, 2});
    // The word array is preceded by its count: 02 00, then 01 00 and 03 02.
    std::vector<std::uint16_t> words{1, 0x0203};
    out.IoWords(words);
    const Bytes expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFF, 0xFF, 0xFF, 0xFF,
                            0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x03, 0x02};
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(expected, Registry());
    EXPECT_EQ(in.ReadU8(), 0x12);
    EXPECT_EQ(in.ReadU16(), 0x3456);
    EXPECT_EQ(in.ReadU32(), 0x789ABCDEu);
    EXPECT_EQ(in.ReadPoint(), (Point{-1, 2}));
    std::vector<std::uint16_t> back;
    in.IoWords(back);
    EXPECT_EQ(back, words);
}

// Index 0 is the null pointer, so numbering starts at 1. The first object of a class uses up two
// numbers, one for the class and one for itself; a later object of that class uses one. Changing
// this order would make the back references in stored files point at the wrong things.
TEST(Archive, ObjectsAndClassesShareOneNumbering)
{
    CTestThing a, b;
    a.m_value = 7;
    b.m_value = 8;
    b.m_link = &a;
    CArchive out;
    out.WriteObject(&a);  // class 1, object 2
    out.WriteObject(&b);  // class tag 0x8001, object 3, then its link to object 2
    out.WriteObject(&a);  // object 2 again
    out.WriteObject(nullptr);
    const Bytes expected = Cat({NewClassRecord("CTestThing", 3),
                                {0x07, 0x00, 0x00, 0x00},
                                {0x01, 0x80, 0x08, 0x00, 0x02, 0x00},
                                {0x02, 0x00},
                                {0x00, 0x00}});
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(expected, Registry());
    CObject* first = in.ReadObject();
    auto* second = dynamic_cast<CTestThing*>(in.ReadObject());
    CObject* third = in.ReadObject();
    EXPECT_EQ(in.ReadObject(), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<CTestThing*>(first)->m_value, 7);
    EXPECT_EQ(second->m_value, 8);
    // Links are compared by address: a back reference has to give the object already created, not
    // an equal copy.
    EXPECT_EQ(second->m_link, first);
    EXPECT_EQ(third, first);
}

// The escaped form is accepted for small indexes too, which spares the test from creating
// thousands of objects. FF 7F 01 00 00 80 is the tag 0x80000001, a new object of class 1, and the
// link FF 7F 02 00 00 00 names object 2.
TEST(Archive, EscapedTagsForHighIndexes)
{
    // 0x7FFF introduces a 32-bit tag: bit 31 set for a class, clear for an object.
    const Bytes bytes = Cat({{0x02, 0x00},
                             NewClassRecord("CTestThing", 3),
                             {0x05, 0x00, 0x00, 0x00},
                             {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 0x06, 0x00},
                             {0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00}});
    CArchive in(bytes, Registry());
    // Steps over the element count, so that ReadObject begins at the first tag.
    in.ReadU16();
    auto* a = dynamic_cast<CTestThing*>(in.ReadObject());
    auto* b = dynamic_cast<CTestThing*>(in.ReadObject());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->m_value, 6);
    EXPECT_EQ(b->m_link, a);
}

TEST(Archive, ReadingFailsWithTheRightCause)
{
    using C = CArchiveException;
    // A complete object with value 1 and a null link. It takes up index 1 for the class and 2 for
    // the object.
    const Bytes thing = Cat({NewClassRecord("CTestThing", 3), {0x01, 0x00, 0x00, 0x00}});
    struct Case
    {
        const char* what;
        Bytes bytes;
        C::Cause cause;
    };
    // Each row starts with the element count. In the second row the escaped count is 0x7FFFFFFF
    // with two bytes left. A class name that is cut short counts as badClass rather than
    // endOfFile, although the bytes do run out.
    const Case cases[] = {
        {"ends inside the count", {0x01}, C::endOfFile},
        {"count larger than the bytes left", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, C::endOfFile},
        {"ends inside an object", Cat({{0x01, 0x00}, NewClassRecord("CTestThing", 3), {0x01}}), C::endOfFile},
        {"object index not yet assigned", {0x01, 0x00, 0x05, 0x00}, C::badIndex},
        {"class index 0", {0x01, 0x00, 0x00, 0x80}, C::badIndex},
        {"class index not yet assigned", {0x01, 0x00, 0x09, 0x80}, C::badIndex},
        {"escaped object index not yet assigned", {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, C::badIndex},
        {"class name of 64 bytes", Cat({{0x01, 0x00}, NewClassRecord(std::string(64, 'C'), 3)}), C::badClass},
        {"class name cut short", {0x01, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x0A, 0x00, 'C', 'T'}, C::badClass},
        {"unknown class", Cat({{0x01, 0x00}, NewClassRecord("CTestThinG", 3)}), C::badClass},
        {"wrong schema", Cat({{0x01, 0x00}, NewClassRecord("CTestThing", 2)}), C::badSchema},
        {"object array with schema 3", Cat({{0x01, 0x00}, NewClassRecord("CObArray", 3)}), C::badSchema},
        // Index 1 is a class, index 2 an object: neither may stand for the other.
        {"class tag naming an object", Cat({{0x02, 0x00}, thing, {0x02, 0x80}}), C::badClass},
        {"object tag naming a class", Cat({{0x02, 0x00}, thing, {0x01, 0x00}}), C::badClass},
        // An owning array may not take one object twice.
        {"one object owned twice", Cat({{0x02, 0x00}, thing, {0x02, 0x00}}), C::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CauseOfReading(c.bytes), c.cause);
    }
}

// The inner array refers to index 2 while its own elements are still being read, so the refusal
// has to work on an object that is not yet complete.
TEST(Archive, RefusesAnObjectThatWouldOwnItself)
{
    // An object array (index 2) whose only element is itself.
    const Bytes bytes = Cat({{0x01, 0x00}, NewClassRecord("CObArray", 0), {0x01, 0x00, 0x02, 0x00}});
    EXPECT_EQ(CauseOfReading(bytes), CArchiveException::badIndex);
}

TEST(Archive, RefusesNestingDeeperThanAnyGameFile)
{
    // Arrays of one array, nested far deeper than a game file ever nests.
    Bytes bytes = Cat({{0x01, 0x00}, NewClassRecord("CObArray", 0), {0x01, 0x00}});
    // Each pass adds the tag 0x8001, a new object of class 1, and a count of 1, which is one more
    // level. The stream ends with an element missing, so a reader that went all the way down would
    // report endOfFile instead of the expected badClass.
    for (int i = 0; i < 10000; ++i)
        bytes.insert(bytes.end(), {0x01, 0x80, 0x01, 0x00});
    EXPECT_EQ(CauseOfReading(bytes), CArchiveException::badClass);
}

TEST(Archive, LengthsAreCheckedBeforeAllocating)
{
    // A string claiming 4 GB in a 7-byte file fails at once as end of file.
    // The archive reads the caller's bytes in place, so they must outlive it.
    const Bytes hugeString = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CArchive in(hugeString, Registry());
    try {
        in.ReadString();
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    std::vector<std::uint16_t> words;
    // The escaped count is 0x40000000 words, 2 GB of data, with only two bytes left.
    const Bytes hugeWordArray = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00};
    CArchive in2(hugeWordArray, Registry());
    EXPECT_THROW(in2.IoWords(words), CArchiveException);
    // A refused count must leave the caller's vector unsized.
    EXPECT_TRUE(words.empty());
}

// The last argument is the text used when the cause has none of its own. The four format causes
// override it on loading, while genericException lets it through.
TEST(ArchiveMessages, FailureTable)
{
    using C = CArchiveException;
    const auto load = ArchiveOperation::load;
    const auto save = ArchiveOperation::save;
    for (C::Cause cause : {C::badIndex, C::badClass, C::badSchema, C::endOfFile})
        EXPECT_EQ(ArchiveFailureMessage(C(cause), load, IDS_FAILED_TO_OPEN_DOC), "Unexpected file format.");
    EXPECT_EQ(ArchiveFailureMessage(C(C::genericException), load, IDS_FAILED_TO_OPEN_DOC), "Failed to open document.");
    EXPECT_EQ(ArchiveFailureMessage(C(C::genericException), save, IDS_FAILED_TO_SAVE_DOC), "Failed to save document.");

    using F = CFileException;
    // A file exception carries the file name, and the name goes into the text as given, path
    // included. An empty name becomes "an unnamed file", and the cause none falls back to the
    // caller's text.
    EXPECT_EQ(ArchiveFailureMessage(F(F::fileNotFound, "july9.brv"), load, IDS_FAILED_TO_OPEN_DOC),
              "july9.brv was not found.");
    EXPECT_EQ(ArchiveFailureMessage(F(F::accessDenied, ""), save, IDS_INVALID_FILENAME),
              "Access to an unnamed file was denied.");
    EXPECT_EQ(ArchiveFailureMessage(F(F::diskFull, "/tmp/a.brv"), save, IDS_FAILED_TO_SAVE_DOC),
              "Disk full while accessing /tmp/a.brv.");
    EXPECT_EQ(ArchiveFailureMessage(F(F::none, "a.brv"), save, IDS_INVALID_FILENAME), "Invalid filename.");
    EXPECT_EQ(FormatFileMessage(IDS_FAILED_INVALID_PATH, "b.brv"),
              "b.brv\nCannot find this file.\nPlease verify that the correct path and file name are given.");
}

TEST(ArchiveMessages, ErrnoMapsToFileCauses)
{
    EXPECT_EQ(CFileException::CauseFromErrno(ENOENT), CFileException::fileNotFound);
    EXPECT_EQ(CFileException::CauseFromErrno(EACCES), CFileException::accessDenied);
    EXPECT_EQ(CFileException::CauseFromErrno(ENOSPC), CFileException::diskFull);
    // A file that grows too large is reported in the same way as a full disk.
    EXPECT_EQ(CFileException::CauseFromErrno(EFBIG), CFileException::diskFull);
    EXPECT_EQ(CFileException::CauseFromErrno(EXDEV), CFileException::genericException);
}

}  // namespace
