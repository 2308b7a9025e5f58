/*
 * Tests that RunPipelined passes pieces from a producer to a consumer in order, holds the producer
 * back, and rethrows a failure of either callback after both have stopped. The callbacks record
 * their progress in shared slots and counters, which are checked after the call.
 */
#include "platform/Pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

TEST(Pipeline, ConsumesEveryPieceInOrderWithAtMostTwoMadeAhead) {
    constexpr int kCount = 200;
    int slots[2] = {-1, -1};
    std::atomic<int> consumed = 0;
    std::atomic<bool> tooFarAhead = false;
    std::vector<int> seen;
    RunPipelined(
        kCount,
        [&](int i) {
            // Piece 2 reuses slot 0, so i = 2 while consumed is 0 would overwrite a piece not yet
            // read.
            if (i >= consumed + 2)
                tooFarAhead = true;
            slots[i % 2] = i;
        },
        [&](int i) {
            seen.push_back(slots[i % 2]);
            // Counted after the slot is read, since the count marks the slot as free.
            ++consumed;
        });
    EXPECT_FALSE(tooFarAhead);
    ASSERT_EQ(seen.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(seen[size_t(i)], i);

    bool called = false;
    RunPipelined(
        0, [&](int) { called = true; }, [&](int) { called = true; });
    EXPECT_FALSE(called);
}

TEST(Pipeline, AFailureOnEitherSideEndsBothAndComesOut) {
    for (const bool inProducer : {true, false}) {
        std::atomic<int> produced = 0;
        int consumed = 0;
        try {
            RunPipelined(
                1000,
                [&](int i) {
                    if (inProducer && i == 4)
                        throw std::runtime_error("paint");
                    ++produced;
                },
                [&](int i) {
                    if (!inProducer && i == 3)
                        throw std::runtime_error("encode");
                    ++consumed;
                });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), inProducer ? "paint" : "encode");
        }
        // Joined: nothing runs on after the call, and nothing ran far past the failure.
        const int producedAtReturn = produced;
        // Pieces 0 to 3 are still consumed when the producer fails at 4. When the consumer fails
        // at 3, pieces 3 and 4 may already exist, hence at most 5 produced.
        EXPECT_EQ(consumed, inProducer ? 4 : 3) << inProducer;
        EXPECT_LE(producedAtReturn, inProducer ? 4 : 5) << inProducer;
        std::this_thread::yield();
        EXPECT_EQ(produced, producedAtReturn);
    }
}

} // namespace
