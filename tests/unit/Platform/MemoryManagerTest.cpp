/*
 * Checks the memory manager's contract: a header in front of each managed block, zero filling,
 * growth that keeps contents, and totals that balance once blocks are released. Most balance
 * checks take a snapshot of the totals, run some allocations and releases, and compare with a
 * second snapshot. Pointers from malloc are treated apart: Free accepts them, while growing one
 * ends the process. Fatal paths run as death tests in a child process, so their effects do not
 * reach the other tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/MemoryManager.h"

namespace {

// A snapshot of the manager's global counters. Tests compare two snapshots rather than absolute
// numbers, since other code in the process may already hold blocks.
struct Totals {
    uint32_t bytes[MemoryManager::kTotalCount];
    uint32_t blocks;
    static Totals Now() {
        Totals t{};
        for (int i = 0; i < MemoryManager::kTotalCount; ++i) t.bytes[i] = MemoryManager::Total(i);
        t.blocks = MemoryManager::BlockCount();
        return t;
    }
    // The defaulted comparison covers each byte total and the block count, so a leak in any one of
    // them shows.
    bool operator==(const Totals&) const = default;
};

TEST(MemoryManager, AllocOfZeroIsNullAndCountsNothing) {
    Totals before = Totals::Now();
    EXPECT_EQ(MEM_ALLOC(0, true), nullptr);
    EXPECT_EQ(Totals::Now(), before);
}

TEST(MemoryManager, BlockCarriesItsHeaderAndSize) {
    auto* block = static_cast<unsigned char*>(MEM_ALLOC(100, true));
    // The header lies directly before the address handed out, so stepping back by one header
    // reaches it.
    const auto* header = reinterpret_cast<const SMemBlockHeader*>(block) - 1;
    EXPECT_EQ(header->size, 100u);
    EXPECT_EQ(header->magic1, 0xDEADC0DEu);
    EXPECT_EQ(header->magic2, 0xBAADB00Bu);
    EXPECT_EQ(header->unused, 0u);
    EXPECT_EQ(MemoryManager::GetSize(block), 100u);
    EXPECT_TRUE(MemoryManager::IsValid(block));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0) << i;
    MemoryManager::Free(block);
}

TEST(MemoryManager, ReallocNeverShrinksAndZeroFillsGrowth) {
    auto* block = static_cast<unsigned char*>(MEM_ALLOC(100, false));
    // A non-zero pattern tells kept bytes from zero-filled ones after the growth below.
    std::memset(block, 0xAB, 100);
    EXPECT_EQ(MEM_REALLOC(block, 50), block);
    EXPECT_EQ(MemoryManager::GetSize(block), 100u);
    // Unlike the C realloc on some platforms, size 0 does not free: the block stays valid and
    // keeps its 100 bytes.
    EXPECT_EQ(MEM_REALLOC(block, 0), block);

    uint32_t total = MemoryManager::Total(0), blocks = MemoryManager::BlockCount();
    auto* grown = static_cast<unsigned char*>(MEM_REALLOC(block, 200));
    EXPECT_EQ(MemoryManager::GetSize(grown), 200u);
    EXPECT_TRUE(MemoryManager::IsValid(grown));
    // Only the difference is added, 200 - 100 = 100, and the block count stays level even if the
    // block moved.
    EXPECT_EQ(MemoryManager::Total(0), total + 100);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(grown[i], 0xAB) << i;
    // The new tail is cleared although the block was first allocated without clearing.
    for (int i = 100; i < 200; ++i) ASSERT_EQ(grown[i], 0) << i;
    MemoryManager::Free(grown);
}

TEST(MemoryManager, ReallocOfNullIsAZeroedBlock) {
    auto* block = static_cast<unsigned char*>(MEM_REALLOC(nullptr, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0);
    MemoryManager::Free(block);
    EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
}

TEST(MemoryManager, ForeignPointersAreReleasedByTheCRuntime) {
    Totals before = Totals::Now();
    void* foreign = std::malloc(24);
    EXPECT_FALSE(MemoryManager::IsValid(foreign));
    EXPECT_EQ(MemoryManager::GetSize(foreign), 0u);
    MemoryManager::Free(foreign);  // the sanitizer would report a leak or a bad free
    // A foreign block was never counted, so releasing it must not subtract anything from the
    // unsigned totals.
    EXPECT_EQ(Totals::Now(), before);
}

TEST(MemoryManager, NullIsNeitherValidNorSized) {
    EXPECT_FALSE(MemoryManager::IsValid(nullptr));
    EXPECT_EQ(MemoryManager::GetSize(nullptr), 0u);
    MemoryManager::Free(nullptr);
}

TEST(MemoryManager, TotalsReturnAfterMatchingReleases) {
    Totals before = Totals::Now();
    void* blocks[500];
    // Sizes run from 1 to 300: i = 50 gives 350 % 300 + 1 = 51. The requests for 400 below
    // therefore always grow, and half of the blocks start uncleared.
    for (int i = 0; i < 500; ++i) blocks[i] = MEM_ALLOC(1 + i * 7 % 300, i % 2 == 0);
    EXPECT_EQ(MemoryManager::BlockCount(), before.blocks + 500);
    // The result is stored back because growing may move the block.
    for (int i = 0; i < 500; i += 3) blocks[i] = MEM_REALLOC(blocks[i], 400);
    // Odd indexes go from 499 down to 1, then even ones from 0 up, so each block is released
    // exactly once and out of allocation order.
    for (int i = 499; i >= 0; i -= 2) MemoryManager::Free(blocks[i]);
    for (int i = 0; i < 500; i += 2) MemoryManager::Free(blocks[i]);
    EXPECT_EQ(Totals::Now(), before);
}

// Threads (audio, network) allocate, grow and free at the same time as the game: every block
// stays registered and the totals come back.
TEST(MemoryManager, ThreadsAllocateGrowAndFreeAtOnce) {
    Totals before = Totals::Now();
    constexpr int kThreads = 4, kRounds = 5000;
    std::vector<std::thread> threads;
    // Workers only count failures, and the main thread checks the sum after the join.
    std::atomic<int> bad{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < kRounds; ++i) {
                // At least 1 byte, so block[0] exists, and at most 64, so the next request of 100
                // to 399 bytes always grows the block and must carry that byte over.
                auto* block = static_cast<unsigned char*>(MEM_ALLOC(size_t(1 + (i + t) % 64), true));
                block[0] = uint8_t(t);
                block = static_cast<unsigned char*>(MEM_REALLOC(block, size_t(100 + i % 300)));
                if (!MemoryManager::IsValid(block) || block[0] != t || MemoryManager::GetSize(block) != uint32_t(100 + i % 300))
                    ++bad;
                MemoryManager::Free(block);
            }
        });
    }
    // Joining first is essential: running workers still hold blocks, which would upset the totals,
    // and they refer to the local counter.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(Totals::Now(), before);
}

// A request that cannot be met ends the process with exit code -1 after the report that the
// start-up installed, or a line on standard error before there is one.
TEST(MemoryManagerDeathTest, OutOfMemoryShowsTheInstalledReportAndEnds) {
    // An exit code of -1 reaches the parent as 255, because only the low eight bits survive.
    EXPECT_EXIT(MEM_ALLOC(size_t{0x80000000u}, false), ::testing::ExitedWithCode(255), "Out of Memory!");
    // The report is installed inside the statement, so it exists only in the child process.
    EXPECT_EXIT(
        {
            MemoryManager::SetOutOfMemoryReport([] { std::fputs("the installed report\n", stderr); });
            MEM_ALLOC(size_t{0x80000000u}, false);
        },
        ::testing::ExitedWithCode(255), "the installed report");
}

TEST(MemoryManagerDeathTest, ReallocOfAForeignPointerStops) {
    void* foreign = std::malloc(8);
    EXPECT_DEATH(MEM_REALLOC(foreign, 100), "not a managed block");
    // The abort happened in the child, so the parent still owns its pointer and must release it
    // with the runtime's free.
    std::free(foreign);
}

}  // namespace
