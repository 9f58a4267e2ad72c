#include "richdoc/PictureStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rtfqdoc {
namespace {

struct Added {
    std::string uniqueId;
    std::string data;
};

// Pictures of the given sizes, each distinct, with an identifier on every
// third one; bytes include zeros and every value.
std::vector<Added> picturesOfSizes(const std::vector<std::size_t>& sizes) {
    std::vector<Added> pictures;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Added picture;
        if (i % 3 == 1) picture.uniqueId = "id" + std::to_string(i);
        for (std::size_t k = 0; k < sizes[i]; ++k) picture.data.push_back(static_cast<char>((i * 131 + k * 7) & 0xFF));
        // The number up front keeps equally long ones distinct.
        for (std::size_t k = 0; k < 2 && k < picture.data.size(); ++k) picture.data[k] = static_cast<char>(i >> (8 * k));
        pictures.push_back(picture);
    }
    return pictures;
}

// Every picture is stored once, reads back whole, and is found again under
// its old number; the cases cross the shared chunks' ends, mix in pictures
// too large to share one, and grow the lookup table several times.
TEST(PictureStore, KeepsEveryPictureWholeAndFindsItAgain) {
    const struct {
        const char* name;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"one empty", {0}},
        {"tiny flood", std::vector<std::size_t>(5000, 45)},
        {"sizes that straddle a chunk's end", std::vector<std::size_t>(40, 3000)},
        {"largest shared and smallest own block",
         {16384, 16385, 10, 16384, 16385, 60000, 7, 70000, 16384, 16384, 16384, 16384, 5}},
        {"one larger than a chunk among small ones", {100, 200000, 100, 0, 100}},
    };
    for (const auto& c : cases) {
        const std::vector<Added> pictures = picturesOfSizes(c.sizes);
        PictureStore store;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            bool added = false;
            EXPECT_EQ(store.add(pictures[i].uniqueId, pictures[i].data, added), i) << c.name << " " << i;
            EXPECT_TRUE(added) << c.name << " " << i;
        }
        ASSERT_EQ(store.size(), pictures.size()) << c.name;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(store[i].uniqueId, pictures[i].uniqueId) << c.name << " " << i;
            EXPECT_EQ(store[i].data, pictures[i].data) << c.name << " " << i;
            bool added = true;
            EXPECT_EQ(store.add(pictures[i].uniqueId, pictures[i].data, added), i) << c.name << " " << i;
            EXPECT_FALSE(added) << c.name << " " << i;
        }
    }
}

// Released as a writer passes them, the pictures not yet passed stay whole,
// even those that share a chunk with released ones or follow a large one;
// a released picture added again is a new one, in memory of its own.
TEST(PictureStore, ReleasingPassedPicturesKeepsTheRestWhole) {
    std::vector<std::size_t> sizes(3000, 45);
    sizes[100] = 20000;  // its own block, between pictures of one chunk
    sizes[2000] = 70000;
    const std::vector<Added> pictures = picturesOfSizes(sizes);
    PictureStore store;
    bool added = false;
    for (const Added& picture : pictures) store.add(picture.uniqueId, picture.data, added);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_EQ(store[i].data, pictures[i].data) << i;
        ASSERT_EQ(store[i].uniqueId, pictures[i].uniqueId) << i;
        store.releaseBefore(i + 1);
    }
    EXPECT_EQ(store.add(pictures[5].uniqueId, pictures[5].data, added), pictures.size());
    EXPECT_TRUE(added);
    EXPECT_EQ(store[pictures.size()].data, pictures[5].data);
    EXPECT_EQ(store.add(pictures[5].uniqueId, pictures[5].data, added), pictures.size());
    EXPECT_FALSE(added);
}

// An identifier and bytes that hash alike still name different pictures.
TEST(PictureStore, AnIdentifierIsNotTakenForEqualBytes) {
    PictureStore store;
    bool added = false;
    EXPECT_EQ(store.add("", "ab", added), 0u);
    EXPECT_EQ(store.add("ab", "ab", added), 1u);
    EXPECT_TRUE(added);
    EXPECT_EQ(store.add("ab", "xy", added), 1u);  // named: told apart by identifier and length
    EXPECT_FALSE(added);
    EXPECT_EQ(store.add("", "xy", added), 2u);
    EXPECT_TRUE(added);
}

}  // namespace
}  // namespace rtfqdoc
