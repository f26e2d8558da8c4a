/*
 * Decodes a list of PNG images on worker threads while the calling thread receives them in list
 * order. Each worker claims the next index, decodes without the lock and stores the result in that
 * index's slot; PNG_FinishBatch waits for the slots in turn. One mutex guards the progress
 * counters and slots, and one condition variable wakes both sides. PNG_FinishBatch ends in
 * PNG_EndBatch, which deletes the batch, so a batch is given to just one of them.
 */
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
    bool sized = false;      // the size is known
    bool announced = false;  // the size was passed on
    bool done = false;
};

}  // namespace

struct SDecodeBatch {
    std::vector<SEncodedImage> images;
    int count = 0;
    int window = 0;  // how far decoding may run ahead of the images handed over
    std::vector<SDecoded> decoded;
    std::mutex lock;
    std::condition_variable changed;
    int next = 0;    // the next image a worker takes
    int handed = 0;  // images handed over so far
    bool ending = false;
    std::vector<std::unique_ptr<CThread>> threads;
};

namespace {

struct SSizeNotice {
    SDecodeBatch* batch;
    int index;
};

// Runs on the decoding thread, in the middle of PNG_DecodeOwned. It only records the size, because
// the user's handler has to run on the calling thread.
void NoteSize(int width, int height, void* context) {
    auto* notice = static_cast<SSizeNotice*>(context);
    SDecodeBatch* batch = notice->batch;
    {
        std::lock_guard guard(batch->lock);
        SDecoded& d = batch->decoded[size_t(notice->index)];
        d.width = width;
        d.height = height;
        d.sized = true;
    }
    batch->changed.notify_all();
}

// Takes the next image while any is left; false when none is.
bool DecodeNext(SDecodeBatch* batch) {
    int index;
    {
        std::unique_lock guard(batch->lock);
        // Holds workers back while they are too far ahead. With a window of 8 and 3 images handed
        // over, index 10 may still be taken, but 11 waits for the next handover.
        batch->changed.wait(guard, [batch] {
            return batch->ending || batch->next >= batch->count || batch->next < batch->handed + batch->window;
        });
        if (batch->ending || batch->next >= batch->count) return false;
        // Claimed under the lock, so no two workers get the same image.
        index = batch->next++;
    }
    const SEncodedImage& image = batch->images[size_t(index)];
    SSizeNotice notice{batch, index};
    int width, height;
    // The lock must not be held here: workers would decode one after another, and NoteSize, which
    // takes the same mutex, would deadlock.
    uint32_t* pixels = PNG_DecodeOwned(image.data, image.size, &width, &height, NoteSize, &notice);
    {
        std::lock_guard guard(batch->lock);
        SDecoded& d = batch->decoded[size_t(index)];
        d.pixels = pixels;
        d.width = width;
        d.height = height;
        // Set for a failed image too, with null pixels; otherwise PNG_FinishBatch would wait for
        // it forever.
        d.done = true;
    }
    batch->changed.notify_all();
    return true;
}

void Work(CThread* thread) {
    auto* batch = static_cast<SDecodeBatch*>(thread->Argument());
    while (DecodeNext(batch)) {}
}

// An image whose size is known and not yet passed on, or -1.
int Unannounced(const SDecodeBatch& batch) {
    // The caller holds the lock. Images below handed are finished with, and those from next on
    // have not been claimed.
    for (int i = batch.handed; i < batch.next; ++i)
        if (batch.decoded[size_t(i)].sized && !batch.decoded[size_t(i)].announced) return i;
    return -1;
}

}  // namespace

SDecodeBatch* PNG_StartBatch(const SEncodedImage* images, int count) {
    if (count < 1) return nullptr;
    // The thread count may be reported as 0, hence the floor of 1. Three images on a 16-thread
    // machine get 3 workers, twenty get 8.
    int workers = std::min({count, kMostWorkers, std::max(1, int(std::thread::hardware_concurrency()))});
    auto* batch = new SDecodeBatch;
    batch->images.assign(images, images + count);
    batch->count = count;
    batch->window = workers * 2;
    // Sized once, before any worker starts, so that references to slots stay valid while threads
    // run.
    batch->decoded.resize(size_t(count));
    for (int i = 0; i < workers; ++i) {
        auto thread = std::make_unique<CThread>();
        if (thread->Start(Work, batch)) batch->threads.push_back(std::move(thread));
    }
    return batch;
}

void PNG_FinishBatch(SDecodeBatch* batch, const SDecodeHandlers& handlers) {
    if (!batch) return;
    for (int index = 0; index < batch->count; ++index) {
        // Without workers (none could start) the images are decoded here, one at a time.
        if (batch->threads.empty()) DecodeNext(batch);
        SDecoded result;
        for (;;) {
            std::unique_lock guard(batch->lock);
            batch->changed.wait(guard, [&] { return batch->decoded[size_t(index)].done || Unannounced(*batch) >= 0; });
            // Sizes go first, also those of later images, so an image's known size is announced
            // before its pixels are handed over.
            int sized = Unannounced(*batch);
            if (sized < 0) {
                result = batch->decoded[size_t(index)];
                // Ownership moves to result; a pointer left in the slot would be freed again by
                // PNG_EndBatch.
                batch->decoded[size_t(index)].pixels = nullptr;
                break;
            }
            SDecoded& d = batch->decoded[size_t(sized)];
            d.announced = true;
            int width = d.width, height = d.height;
            // The handler runs unlocked, so workers can go on storing results meanwhile.
            guard.unlock();
            if (handlers.sized) handlers.sized(sized, width, height, handlers.context);
        }
        handlers.use(index, result.pixels, result.width, result.height, handlers.context);
        MemoryManager::Free(result.pixels);
        {
            std::lock_guard guard(batch->lock);
            // Raised only after the pixels are freed, which is what bounds the decoded images held
            // at once.
            batch->handed = index + 1;
        }
        batch->changed.notify_all();
    }
    PNG_EndBatch(batch);
}

void PNG_EndBatch(SDecodeBatch* batch) {
    if (!batch) return;
    {
        std::lock_guard guard(batch->lock);
        batch->ending = true;
    }
    batch->changed.notify_all();
    // Workers write into the slots until they return, so they are joined before the slots are
    // freed. Pixels that were never handed over are released here.
    for (auto& thread : batch->threads) thread->Join();
    for (SDecoded& d : batch->decoded) MemoryManager::Free(d.pixels);
    delete batch;
}
