#include "Files/Graphics/PNG_Batch.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Files/Base/Thread.h"
#include "Files/Graphics/PNG_Main.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kMostWorkers = 8;

struct SDecoded {
    uint32_t* pixels = nullptr;
    int width = -1, height = -1;
    bool done = false;
};

struct SBatch {
    const SEncodedImage* images = nullptr;
    int count = 0;
    int window = 0;  // how far decoding may run ahead of the images handed over
    std::vector<SDecoded> decoded;
    std::mutex lock;
    std::condition_variable changed;
    int next = 0;     // the next image a worker takes
    int handed = 0;   // images handed over so far
};

// Takes the next image while any is left; false when none is.
bool DecodeNext(SBatch* batch) {
    int index;
    {
        std::unique_lock guard(batch->lock);
        batch->changed.wait(guard, [batch] {
            return batch->next >= batch->count || batch->next < batch->handed + batch->window;
        });
        if (batch->next >= batch->count) return false;
        index = batch->next++;
    }
    SDecoded result;
    const SEncodedImage& image = batch->images[index];
    result.pixels = PNG_DecodeOwned(image.data, image.size, &result.width, &result.height);
    result.done = true;
    {
        std::lock_guard guard(batch->lock);
        batch->decoded[size_t(index)] = result;
    }
    batch->changed.notify_all();
    return true;
}

void Work(CThread* thread) {
    auto* batch = static_cast<SBatch*>(thread->Argument());
    while (DecodeNext(batch)) {}
}

}  // namespace

void PNG_DecodeInOrder(const SEncodedImage* images, int count,
                       void (*use)(int index, const uint32_t* pixels, int width, int height, void* context),
                       void* context) {
    if (count < 1) return;
    int workers = std::min({count, kMostWorkers, std::max(1, int(std::thread::hardware_concurrency()))});
    SBatch batch;
    batch.images = images;
    batch.count = count;
    batch.window = workers * 2;
    batch.decoded.resize(size_t(count));
    std::vector<std::unique_ptr<CThread>> threads;
    for (int i = 0; i < workers; ++i) {
        auto thread = std::make_unique<CThread>();
        if (thread->Start(Work, &batch)) threads.push_back(std::move(thread));
    }
    for (int index = 0; index < count; ++index) {
        SDecoded result;
        // Without workers (none could start) the images are decoded here, one at a time.
        if (threads.empty()) DecodeNext(&batch);
        {
            std::unique_lock guard(batch.lock);
            batch.changed.wait(guard, [&] { return batch.decoded[size_t(index)].done; });
            result = batch.decoded[size_t(index)];
        }
        use(index, result.pixels, result.width, result.height, context);
        MemoryManager::Free(result.pixels);
        {
            std::lock_guard guard(batch.lock);
            batch.handed = index + 1;
        }
        batch.changed.notify_all();
    }
    for (auto& thread : threads) thread->Join();
}
