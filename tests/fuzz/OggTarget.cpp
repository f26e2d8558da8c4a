// Ogg Vorbis bytes as a sound file holds them: opened from memory, decoded to the end, seeked to
// a time the first bytes give and decoded again, as the streaming threads use a stream.
#include <cstdint>
#include <vector>

#include "FuzzRunner.h"
#include "Files/Sound/Audio_OggStream.h"

namespace {

// Reads at most a bounded amount so a stream that claims hours of sound stays quick.
void ReadSome(COggStream& stream) {
    std::vector<uint8_t> block(32768);
    for (int i = 0; i < 64; ++i)
        if (stream.Read(block.data(), int32_t(block.size())) <= 0) break;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int64_t seekMilliseconds = int64_t(data[0]) * 40 + data[1];
    COggStream stream;
    if (stream.OpenMemory(data + 2, uint32_t(size - 2)) != 0) return 0;
    (void)stream.Channels();
    (void)stream.OutputChannels();
    (void)stream.Rate();
    (void)stream.TotalSamples();
    ReadSome(stream);
    if (stream.TimeSeek(seekMilliseconds) == 0) ReadSome(stream);
    if (stream.RawSeekStart() == 0) ReadSome(stream);
    stream.Close();
    return 0;
}
