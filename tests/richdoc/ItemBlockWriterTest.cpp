/*
 * Tests ItemBlockWriter against CallStream, which records the bytes and size of every write and
 * can refuse all calls after a set count. The writer holds items in a block and passes it on at
 * flush, or when the next write does not fit. A write larger than the block goes through on its
 * own. The tests check the item bytes, where the blocks are cut, and that put and flush answer
 * false when the stream refuses.
 */
#include "richdoc/ItemBlockWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ItemStreamDump.h"

namespace rtfqdoc {
namespace {

// Keeps every byte and the size of every call; refuses all bytes after
// acceptAfter calls.
class CallStream : public OutputStream {
public:
    // A single byte goes through writeBytes, so it is counted and refused the same way. On success
    // it returns 0 to 255.
    int putByte(int byte) override { return writeBytes(&byte, 1) == 1 ? byte & 0xFF : -1; }
    int writeBytes(const void* data, unsigned count) override {
        // acceptAfter counts calls, not bytes: 0 refuses the first call, and 1 keeps only the
        // first call's bytes.
        if (calls.size() >= acceptAfter) return -1;
        calls.push_back(count);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        written.insert(written.end(), bytes, bytes + count);
        return static_cast<int>(count);
    }
    int flush() override { return 0; }

    std::vector<std::uint8_t> written;
    std::vector<unsigned> calls;
    std::size_t acceptAfter = SIZE_MAX;
};

TEST(ItemBlockWriter, WritesTheItemsInOrder) {
    CallStream stream;
    ItemBlockWriter items(stream);
    const std::uint8_t paragraph[richdoc::kParagraphFormatSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::uint8_t run[richdoc::kRunFormatSize] = {0x01, 0x18, 0x32, 0x81};
    EXPECT_TRUE(items.put(ItemBlockWriter::paragraph(paragraph)));
    EXPECT_TRUE(items.put(ItemBlockWriter::runHead(run, 0x0102)));
    EXPECT_TRUE(items.put("ab", 2));
    EXPECT_TRUE(items.put(ItemBlockWriter::attachmentHead(richdoc::PictureAttachment, 0x01020304)));
    EXPECT_TRUE(stream.written.empty());  // nothing before flush
    EXPECT_TRUE(items.flush());
    EXPECT_EQ(stream.written, test::itemBytes("05 0102030405060708090A0B0C 01 0102 01183281 'ab' 06 02 01020304"));
    // All four items fit in one block, so the stream gets one call of 13 + 7 + 2 + 6 = 28 bytes.
    EXPECT_EQ(stream.calls, std::vector<unsigned>{13 + 7 + 2 + 6});
    EXPECT_TRUE(items.flush());  // an empty block writes nothing
    EXPECT_EQ(stream.calls.size(), 1u);
}

// The stream takes a block when the next write does not fit, and a write
// larger than the block by itself after it.
TEST(ItemBlockWriter, HandsOnTheBlockAtItsBounds) {
    // With kSize 4096, a write of 6 and then one of 4091 would need 4097 bytes. So the 6 bytes go
    // out first, and the 4091 are held until the final flush. A write of 12288 after 6 bytes hands
    // on the 6, then goes straight through.
    const std::size_t size = ItemBlockWriter::kSize;
    const struct {
        const char* name;
        std::vector<std::size_t> writes;
        std::vector<unsigned> calls;  // after the final flush
    } cases[] = {
        {"a block to the byte", {size}, {4096}},
        {"one byte over: straight through", {size + 1}, {4097}},
        {"filled, then one byte", {size - 6, 6, 1}, {4096, 1}},
        {"a write that does not fit the rest", {6, size - 5}, {6, 4091}},
        {"a large write after small ones", {6, 3 * size}, {6, 12288}},
    };
    for (const auto& c : cases) {
        CallStream stream;
        ItemBlockWriter items(stream);
        std::vector<std::uint8_t> expected;
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            const std::vector<std::uint8_t> bytes(c.writes[i], static_cast<std::uint8_t>('a' + i));
            EXPECT_TRUE(items.put(bytes.data(), bytes.size())) << c.name;
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        EXPECT_TRUE(items.flush()) << c.name;
        EXPECT_EQ(stream.calls, c.calls) << c.name;
        EXPECT_TRUE(stream.written == expected) << c.name;
    }
}

TEST(ItemBlockWriter, AnswersFalseWhenTheStreamRefuses) {
    const std::string large(ItemBlockWriter::kSize + 1, 'x');
    CallStream refusing;
    refusing.acceptAfter = 0;
    ItemBlockWriter items(refusing);
    EXPECT_TRUE(items.put("ab", 2));  // only held
    EXPECT_FALSE(items.flush());
    EXPECT_FALSE(items.put(large.data(), large.size()));
    // control: the first block accepted, the large write refused
    CallStream once;
    once.acceptAfter = 1;
    ItemBlockWriter control(once);
    EXPECT_TRUE(control.put("ab", 2));
    // The large write first hands on the held 'ab', which uses the one accepted call. The large
    // write itself is then refused, so only the 2 bytes arrive.
    EXPECT_FALSE(control.put(large.data(), large.size()));
    EXPECT_EQ(once.calls, std::vector<unsigned>{2});
}

}  // namespace
}  // namespace rtfqdoc
