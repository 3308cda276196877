/*
 * Unit tests for the stream classes: reading, growth and seek clamping on memory streams,
 * count-prefixed narrow and wide strings, bindable streams over caller-owned memory, file streams
 * and their copy into memory streams, and how deserialization failures are reported. Error reports
 * are checked through the simulated platform's record of message boxes, so each such test clears
 * that record first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/CBindableMemoryStream.h"
#include "core/CFileStream.h"
#include "core/CMemoryStream.h"
#include "core/ISerializable.h"
#include "platform/win32/Simulation.h"

TEST(MemoryStream, ReadsExactlyWhatRemainsAndNothingMore)
{
    const u8 bytes[4] = {1, 2, 3, 4};
    CMemoryStream stream(bytes, 4, 64);
    u8 out[5] = {};
    // A read longer than what remains fails and leaves the position where it was.
    EXPECT_FALSE(stream.Read(out, 5));
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_TRUE(stream.Read(out, 4));
    EXPECT_EQ(stream.GetPosition(), 4u);
    // A zero-byte read at the end still succeeds; only reading past the end fails.
    EXPECT_TRUE(stream.Read(out, 0));
    EXPECT_FALSE(stream.Read(out, 1));
}

TEST(MemoryStream, GrowsByTheLargerOfShortfallAndStep)
{
    CMemoryStream stream(nullptr, 10, 64);
    // Origin 2 seeks from the end, so the write below must extend the buffer.
    stream.Seek(0, 2);
    const u8 five[5] = {};
    ASSERT_TRUE(stream.Write(five, 5));
    // The shortfall of 5 is below the step of 64, so capacity becomes 10 + 64 = 74.
    EXPECT_EQ(stream.GetCapacity(), 74u);

    CMemoryStream other(nullptr, 10, 64);
    other.Seek(0, 2);
    const std::vector<u8> hundred(100);
    ASSERT_TRUE(other.Write(hundred.data(), 100));
    // Here the shortfall of 100 exceeds the step, so capacity becomes exactly 10 + 100 = 110.
    EXPECT_EQ(other.GetCapacity(), 110u);
    EXPECT_EQ(other.GetSize(), 110u);
}

TEST(MemoryStream, SeekClampsToTheData)
{
    CMemoryStream stream(nullptr, 3, 64);
    // Origin 1 is relative to the current position: 0 + 5 clamps to the size 3, then 3 - 5 clamps
    // to 0.
    EXPECT_EQ(stream.Seek(5, 1), 3u);
    EXPECT_EQ(stream.Seek(-5, 1), 0u);
    EXPECT_EQ(stream.Seek(2, 0), 2u);
    EXPECT_EQ(stream.Seek(0, 2), 3u);
}

TEST(CountedString, StopsAtTheFirstNul)
{
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(stream.WriteString(std::string("ab\0c", 4)));
    // Only "ab" is written, with its count of 2, so the size is a 4-byte count plus 2 bytes.
    EXPECT_EQ(stream.GetSize(), 6u);
    const u8* buffer = stream.GetBuffer();
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[4], 'a');
    EXPECT_EQ(buffer[5], 'b');

    // The count says 3 bytes, but the text stops at the nul after 'a'. The position still moves
    // past all three counted bytes.
    const u8 record[7] = {3, 0, 0, 0, 'a', 0, 'b'};
    CMemoryStream reader(record, 7, 64);
    std::string text = "unchanged";
    ASSERT_TRUE(reader.ReadString(text));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(reader.GetPosition(), 7u);
}

TEST(CountedString, CountBeyondTheDataFails)
{
    struct Case {
        std::vector<u8> bytes;
        bool wide;
    };
    // From the top: a count of 5 with only 2 bytes; the largest count with no bytes; a wide count
    // of 2 needing 4 bytes but having 3; a huge wide count; and too few bytes to hold the count
    // itself.
    const Case cases[] = {
        {{5, 0, 0, 0, 'a', 'b'}, false},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false},
        {{2, 0, 0, 0, 'a', 0, 'b'}, true},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, true},
        {{1, 0}, false},
    };
    for (const Case& c : cases) {
        CMemoryStream stream(c.bytes.data(), static_cast<u32>(c.bytes.size()), 64);
        std::string narrow = "keep";
        WString wide = u"keep";
        const bool ok = c.wide ? stream.ReadWString(wide) : stream.ReadString(narrow);
        EXPECT_FALSE(ok);
        // A failed read leaves both target strings as they were.
        EXPECT_EQ(narrow, "keep");
        EXPECT_EQ(wide, u"keep");
    }
}

TEST(CountedString, WideRoundTrip)
{
    CMemoryStream stream(nullptr, 0, 16);
    const WString text = u"h\u00e9llo \u4e16";
    ASSERT_TRUE(stream.WriteWString(text));
    // Each wide character takes 2 bytes: the 7 units here give 4 + 14 = 18 bytes.
    EXPECT_EQ(stream.GetSize(), 4u + 2u * text.size());
    stream.Seek(0, 0);
    WString back;
    ASSERT_TRUE(stream.ReadWString(back));
    EXPECT_EQ(back, text);
}

TEST(BindableStream, NeverGrowsOrFrees)
{
    u8 memory[8] = {};
    {
        CBindableMemoryStream stream(memory, 8);
        const u8 nine[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        // The bound memory has a fixed size of 8, so a 9-byte write fails instead of growing.
        EXPECT_FALSE(stream.Write(nine, 9));
        EXPECT_TRUE(stream.Write(nine, 4));
        EXPECT_TRUE(stream.Write(nine, 4));
        EXPECT_EQ(stream.GetSize(), 8u);
    }
    // The stream has been destroyed, yet the caller's memory still holds what was written.
    EXPECT_EQ(memory[7], 1);

    u8 out = 0;
    CBindableMemoryStream none(nullptr, 8);
    EXPECT_FALSE(none.IsOpen());
    // A stream with no memory is closed, and even a zero-byte read fails on it.
    EXPECT_FALSE(none.Read(&out, 0));
    CBindableMemoryStream empty(memory, 0);
    EXPECT_FALSE(empty.IsOpen());
}

TEST(FileStream, MissingFileGivesClosedStreams)
{
    CFileStream file("/nonexistent/definitely/not/here.bin");
    EXPECT_FALSE(file.IsOpen());
    CMemoryStream memory(file, 1024);
    // Copying from a closed file stream gives a closed memory stream.
    EXPECT_FALSE(memory.IsOpen());
}

TEST(FileStream, ReadsWholeFileAndRefusesWrites)
{
    const auto path = std::filesystem::temp_directory_path() / "stream_test_file.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "hello";
    }
    CFileStream file(path.string());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 5u);
    sim::ClearMessageBoxes();
    // Writing to a file stream fails and reports itself in one message box.
    EXPECT_FALSE(file.Write("x", 1));
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Function not implemented");

    CMemoryStream memory(file, 1024);
    ASSERT_TRUE(memory.IsOpen());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetBuffer()), 5), "hello");

    // A file stream that is not at its start gives a closed memory stream.
    CFileStream again(path.string());
    again.Seek(1, 0);
    CMemoryStream partial(again, 1024);
    EXPECT_FALSE(partial.IsOpen());
    std::filesystem::remove(path);
}

namespace {
// Load fails when fail is set, or else returns whatever the child's Deserialize returns, so a
// failure passes up through every level.
struct Node : ISerializable {
    Node* child = nullptr;
    bool fail = false;
    bool Save(CStream*) override { return true; }
    bool Load(CStream* stream) override
    {
        if (fail)
            return false;
        return child ? child->Deserialize(stream) : true;
    }
};
} // namespace

TEST(Serializable, NestedFailureReportsOncePerLevel)
{
    Node leaf;
    leaf.fail = true;
    Node middle;
    middle.child = &leaf;
    Node root;
    root.child = &middle;
    CMemoryStream stream(nullptr, 0, 64);
    sim::ClearMessageBoxes();
    EXPECT_FALSE(root.Deserialize(&stream));
    // The leaf fails, and each enclosing Deserialize sees a false result and reports again, giving
    // one box per level.
    ASSERT_EQ(sim::MessageBoxes().size(), 3u);
    for (const auto& box : sim::MessageBoxes()) {
        EXPECT_EQ(box.text, "Deserialization error");
        EXPECT_EQ(box.caption, "Panic");
    }
}
