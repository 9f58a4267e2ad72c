#include "rtf/reader/GroupStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rtfqdoc {
namespace {

// A state that differs from the default in a few fields chosen by seed.
SavedState stateFor(std::uint32_t seed) {
    SavedState state;
    state.properties.character.bold = static_cast<std::uint8_t>(seed & 1);
    state.properties.character.fontSize = static_cast<std::int32_t>(seed % 7) * 2 + 20;
    if (seed % 3 == 0) state.properties.paragraph.leftIndent = -static_cast<std::int32_t>(seed);
    if (seed % 5 == 0) state.properties.document.charset = 1;
    if (seed % 11 == 0) state.properties = RtfProperties{};
    state.skipping = seed % 13 == 0;
    return state;
}

// Pushes and pops in a pseudo-random walk and checks every top against a
// plain vector of whole states: deep enough that the saved differences
// cross many chunks, with nothing changed, one field or many between groups.
TEST(GroupStack, RestoresEveryStateOfARandomWalk) {
    GroupStack stack;
    std::vector<SavedState> model;
    std::uint32_t random = 7;
    for (int step = 0; step < 400000; ++step) {
        random = random * 1664525u + 1013904223u;
        // Grows on the whole for the first half, shrinks for the second.
        const bool grow = model.empty() || (random >> 24) % 8 < (step < 200000 ? 5u : 3u);
        if (grow) {
            const SavedState state = (random >> 16) % 4 == 0 && !model.empty() ? model.back() : stateFor(random >> 8);
            stack.push(state);
            model.push_back(state);
        } else {
            stack.pop();
            model.pop_back();
        }
        ASSERT_EQ(stack.depth(), model.size());
        if (!model.empty()) {
            ASSERT_TRUE(stack.top() == model.back()) << "step " << step;
        }
    }
    while (!model.empty()) {
        ASSERT_TRUE(stack.top() == model.back());
        stack.pop();
        model.pop_back();
    }
    EXPECT_TRUE(stack.empty());
}

// The outermost groups keep whole states, deeper ones differences: a stack
// that goes up and down across that depth again and again keeps every state.
TEST(GroupStack, RestoresStatesAcrossTheDepthWhereWholeStatesEnd) {
    GroupStack stack;
    std::vector<SavedState> model;
    std::uint32_t seed = 1;
    for (int swing = 0; swing < 200; ++swing) {
        const std::size_t to = 40 + (swing * 37) % 60;  // 40 to 99
        while (model.size() < to) {
            model.push_back(stateFor(seed++));
            stack.push(model.back());
        }
        while (model.size() > to / 2) {
            ASSERT_TRUE(stack.top() == model.back()) << "depth " << model.size();
            stack.pop();
            model.pop_back();
        }
    }
}

TEST(GroupStack, AlternatingStatesMillionsDeepComeBackInOrder) {
    GroupStack stack;
    SavedState plain, bold;
    bold.properties.character.bold = 1;
    constexpr int kDepth = 2000000;
    for (int i = 0; i < kDepth; ++i) stack.push(i % 2 ? bold : plain);
    for (int i = kDepth - 1; i >= 0; --i) {
        ASSERT_EQ(stack.top().properties.character.bold, i % 2) << i;
        stack.pop();
    }
    EXPECT_TRUE(stack.empty());
}

}  // namespace
}  // namespace rtfqdoc
