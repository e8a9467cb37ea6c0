// The byte buffer: appending, slicing, copies and the Base64 text form.
#include "brennagardlib/core/bytebuffer.h"
#include "tests/support/bytes.h"

#include <gtest/gtest.h>

#include <string>

// CByteBuffer is checked as a growing byte array and as a Base64 converter. ToString encodes the
// content, while AppendBase64 and AppendFromText decode onto the end of what is already there, and
// leave the buffer unchanged when the text is invalid. The later tests cover appending, including
// from the buffer's own memory, as well as slices, copies and resizing. The tests share no state.
TEST(ByteBufferTest, Base64OfKnownTexts) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
        {std::string("\xFB\xEF", 2), "++8="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BufferOf(c.bytes).ToString(), c.text);
        CByteBuffer decoded;
        EXPECT_TRUE(decoded.AppendBase64(c.text)) << c.text;
        EXPECT_EQ(BytesOf(decoded), c.bytes) << c.text;
    }
}

TEST(ByteBufferTest, Base64RoundTripOfEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // The lengths leave 2, 0 and 1 bytes over after division by 3, so each form of padding occurs.
    // The text sizes are 340, 340 and 344.
    for (size_t length : {size_t(254), size_t(255), size_t(256)}) {
        const CByteBuffer source = BufferOf(bytes.substr(0, length));
        const std::string text = source.ToString();
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        // Starting with content shows that decoding appends and does not replace.
        CByteBuffer decoded = BufferOf("keep");
        ASSERT_TRUE(decoded.AppendFromText(text));
        EXPECT_EQ(BytesOf(decoded), "keep" + bytes.substr(0, length));
    }
}

TEST(ByteBufferTest, InvalidBase64AppendsNothing) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"Zm9", CByteBuffer::INVALID_SIZE_MESSAGE},
        {"Zm9vY", CByteBuffer::INVALID_SIZE_MESSAGE},
        {"Zm9*", CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {"Zm9v\nZm9v", CByteBuffer::INVALID_SIZE_MESSAGE},
        {"Zm9vZm9\n", CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {"Z=9v", CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {"Zg==Zm9v", CByteBuffer::INVALID_CHARACTER_MESSAGE},  // padding inside the text
        {"====", CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {"Z===", CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {std::string("Zm\0v", 4), CByteBuffer::INVALID_CHARACTER_MESSAGE},
        {"Zm9\xC3", CByteBuffer::INVALID_CHARACTER_MESSAGE},
    };
    // The size is judged before the characters: a newline making 9 characters is a size error, but
    // one within 8 is a character error. In the latter the first group is valid, yet none of its
    // bytes may remain in the buffer.
    for (const auto& c : cases) {
        CByteBuffer buffer = BufferOf("ab");
        std::string error;
        EXPECT_FALSE(buffer.AppendBase64(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        EXPECT_EQ(BytesOf(buffer), "ab") << c.text;
        EXPECT_FALSE(buffer.AppendFromText(c.text)) << c.text;
    }
    EXPECT_STREQ(CByteBuffer::INVALID_SIZE_MESSAGE, "Invalid source, size is not a multiple of 4");
}

TEST(ByteBufferTest, AppendingBytesStringsAndBuffers) {
    CByteBuffer buffer;
    buffer.AppendString("ab");
    // AppendString also stores the terminating zero, so two letters take three bytes.
    EXPECT_EQ(BytesOf(buffer), std::string("ab\0", 3));
    // A null pointer is accepted when the size is 0.
    buffer.Append(nullptr, 0);
    buffer.Append("cd", 0);
    buffer.AppendBuffer(std::vector<uint8_t>{'x', 'y'});
    EXPECT_EQ(BytesOf(buffer), std::string("ab\0xy", 5));
    // Appending the buffer to itself, and a part of itself, while it grows.
    buffer.AppendBuffer(buffer);
    EXPECT_EQ(BytesOf(buffer), std::string("ab\0xyab\0xy", 10));
    // The source lies inside the buffer, and growing may move that memory, so the bytes must
    // survive the move. Offset 3 with size 2 is the first xy.
    buffer.Append(buffer.GetData() + 3, 2);
    EXPECT_EQ(BytesOf(buffer), std::string("ab\0xyab\0xyxy", 12));
}

TEST(ByteBufferTest, SlicesAreCutBackToTheSize) {
    CByteBuffer buffer = BufferOf("abcde");
    buffer.SetName("source");
    const struct {
        size_t from, to;
        std::string bytes;
    } cases[] = {{2, 100, "cde"}, {0, 2, "ab"}, {0, 5, "abcde"}, {4, 2, ""}, {7, 9, ""}, {5, 5, ""}};
    // The end is exclusive and cut back to the size, so 2 to 100 gives cde. A start beyond the
    // end, or an end before the start, gives an empty slice. The source's name is not passed on.
    for (const auto& c : cases) {
        const CByteBuffer slice = buffer.Slice(c.from, c.to);
        EXPECT_EQ(BytesOf(slice), c.bytes) << c.from << ".." << c.to;
        EXPECT_EQ(slice.GetName(), "");
        EXPECT_EQ(BytesOf(buffer.GetRange(c.from, c.to)), c.bytes);
    }
}

TEST(ByteBufferTest, CopiesAreDeepAndResizeFillsWithZero) {
    CByteBuffer buffer = BufferOf("abc");
    buffer.SetName("name");
    CByteBuffer copy = buffer;
    copy.GetData()[0] = 'z';
    EXPECT_EQ(BytesOf(buffer), "abc");
    EXPECT_EQ(copy.GetName(), "name");
    buffer.Resize(5);
    EXPECT_EQ(BytesOf(buffer), std::string("abc\0\0", 5));
    // Shrinking keeps the bytes at the front.
    buffer.Resize(1);
    EXPECT_EQ(BytesOf(buffer), "a");
    CByteBuffer reserved(64);
    // A number given to the constructor sets no size, so the buffer starts empty, whereas a vector
    // brings its bytes along.
    EXPECT_TRUE(reserved.IsEmpty());
    EXPECT_EQ(CByteBuffer(std::vector<uint8_t>{1, 2}).GetSize(), 2u);
}
