/*
 * Decodes Ogg Vorbis through Tremor into 16-bit PCM, from a file or from bytes in memory. Either
 * open call first closes what was open, lets the decoder parse the headers and keeps the new state
 * only when it reports a usable channel count and rate. Reads of mono and stereo streams go
 * straight to the caller's buffer, while wider ones are decoded into a scratch block and folded to
 * two sides. Nothing here locks, so one stream must not be used by two threads at once.
 */
#include "Files/Sound/Audio_OggStream.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kNoFile = -1;

// Each output side's share of a source channel, by the Vorbis channel order of 3 to 8 channels.
struct MixWeights {
    float left, right;
};
// About 1/√2: a channel shared by both sides gives each half its power, as 0.7071² is about 0.5.
constexpr float kSide = 0.7071f;
// The index is channels - 3, so the tables must stay in order of channel count. Null for other
// counts makes Read send even channels left and odd ones right. Rows need not add up to 1, since
// Read divides by their sum.
const MixWeights* DownmixTable(int channels) {
    static const MixWeights k3[] = {{1, 0}, {kSide, kSide}, {0, 1}};
    static const MixWeights k4[] = {{1, 0}, {0, 1}, {1, 0}, {0, 1}};
    static const MixWeights k5[] = {{1, 0}, {kSide, kSide}, {0, 1}, {1, 0}, {0, 1}};
    static const MixWeights k6[] = {{1, 0}, {kSide, kSide}, {0, 1}, {1, 0}, {0, 1}, {kSide, kSide}};
    static const MixWeights k7[] = {{1, 0}, {kSide, kSide}, {0, 1}, {1, 0}, {0, 1}, {kSide, kSide}, {kSide, kSide}};
    static const MixWeights k8[] = {{1, 0}, {kSide, kSide}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {kSide, kSide}};
    static const MixWeights* const kTables[] = {k3, k4, k5, k6, k7, k8};
    return channels >= 3 && channels <= 8 ? kTables[channels - 3] : nullptr;
}

// The memory source: reads and seeks stay inside the bytes.
struct MemorySource {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // Never exceeds size; MemoryRead's unsigned subtraction relies on that.
    uint32_t position = 0;
};

size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
    auto* memory = static_cast<MemorySource*>(source);
    size_t wanted = size * count;
    // A product that wrapped round is taken as the largest request, which the next line cuts to
    // the bytes left.
    if (size != 0 && wanted / size != count) wanted = SIZE_MAX;
    size_t n = std::min<size_t>(wanted, memory->size - memory->position);
    if (n) std::memcpy(destination, memory->data + memory->position, n);
    memory->position += uint32_t(n);
    return n;
}

// The standard seek: from the start, the current position or the end (offset then ≤ 0).
int MemorySeek(void* source, ogg_int64_t offset, int origin) {
    auto* memory = static_cast<MemorySource*>(source);
    int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = memory->position; break;
    case SEEK_END: base = memory->size; break;
    default: return -1;
    }
    int64_t position = base + offset;
    if (position < 0) return -1;
    // A target past the end fails but leaves the position at the end: with 1000 bytes, going 200
    // on from 900 returns -1 and parks at 1000.
    if (position > int64_t(memory->size)) {
        memory->position = memory->size;
        return -1;
    }
    memory->position = uint32_t(position);
    return 0;
}

// The bytes belong to the caller, so there is nothing to release.
int MemoryClose(void*) { return 0; }
long MemoryTell(void* source) { return long(static_cast<MemorySource*>(source)->position); }

}  // namespace

struct OggStreamState {
    OggVorbis_File file{};
    // The decoder keeps a pointer to this member, so the state lives on the heap and only its
    // unique_ptr is moved.
    MemorySource memory;
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<int16_t> scratch;
};

COggStream::COggStream() = default;
COggStream::~COggStream() { Close(); }

bool COggStream::IsOpen() const { return m_state != nullptr; }

namespace {

// Takes over a state whose decoder is already open. On failure it must clear the decoder before
// the state is destroyed, or the decoder's memory and any open file would leak.
std::unique_ptr<OggStreamState> TakeInfo(std::unique_ptr<OggStreamState> state) {
    vorbis_info* info = ov_info(&state->file, -1);
    state->channels = info ? info->channels : 0;
    state->rate = info ? int32_t(info->rate) : 0;
    if (state->channels <= 0 || state->rate <= 0) {
        ov_clear(&state->file);
        return nullptr;
    }
    return state;
}

}  // namespace

int COggStream::OpenFile(const char* path) {
    Close();
    FILE* file = std::fopen(path, "rb");
    if (!file) return kNoFile;
    auto state = std::make_unique<OggStreamState>();
    int code = ov_open(file, &state->file, nullptr, 0);
    if (code < 0) {
        // A failed ov_open leaves the file with the caller; after a successful one, ov_clear
        // closes it.
        std::fclose(file);
        return code;
    }
    m_state = TakeInfo(std::move(state));
    return m_state ? 0 : OV_EBADHEADER;
}

int COggStream::OpenMemory(const uint8_t* data, uint32_t size) {
    Close();
    auto state = std::make_unique<OggStreamState>();
    state->memory = MemorySource{data, size, 0};
    ov_callbacks callbacks{MemoryRead, MemorySeek, MemoryClose, MemoryTell};
    int code = ov_open_callbacks(&state->memory, &state->file, nullptr, 0, callbacks);
    if (code < 0) return code;
    m_state = TakeInfo(std::move(state));
    return m_state ? 0 : OV_EBADHEADER;
}

void COggStream::Close() {
    if (!m_state) return;
    // Has to precede the reset, which frees the very structure that ov_clear works on.
    ov_clear(&m_state->file);
    m_state.reset();
}

int32_t COggStream::Channels() const { return m_state ? m_state->channels : 0; }
// A closed stream has 0 channels and so reports 2 here.
int32_t COggStream::OutputChannels() const { return Channels() == 1 ? 1 : 2; }
int32_t COggStream::Rate() const { return m_state ? m_state->rate : 0; }

int64_t COggStream::TotalSamples() const {
    return m_state ? int64_t(ov_pcm_total(&m_state->file, -1)) : int64_t(OV_EINVAL);
}

long COggStream::Read(uint8_t* destination, int32_t bytes) {
    if (!m_state || bytes <= 0) return 0;
    int bitstream = 0;
    int32_t channels = m_state->channels;
    // ov_read may return fewer bytes than asked for well before the end, so a caller filling a
    // block has to loop.
    if (channels <= 2) return ov_read(&m_state->file, reinterpret_cast<char*>(destination), bytes, &bitstream);
    // Mixed down to stereo: whole frames of the stream go through the scratch block.
    int32_t frames = std::min(bytes / 4, 4096);
    if (frames <= 0) return 0;
    // One output frame is 4 bytes. A request for 32,768 bytes would be 8192 frames, capped at
    // 4096; with six channels that makes 24,576 scratch samples.
    m_state->scratch.resize(size_t(frames) * size_t(channels));
    long got = ov_read(&m_state->file, reinterpret_cast<char*>(m_state->scratch.data()),
                       int(m_state->scratch.size() * 2), &bitstream);
    if (got <= 0) return got;
    // A stream may change its channel count between links: mix what this link gives.
    vorbis_info* info = ov_info(&m_state->file, -1);
    int32_t linkChannels = info && info->channels > 0 ? info->channels : channels;
    int32_t gotFrames = int32_t(got / (2 * linkChannels));
    const MixWeights* weights = DownmixTable(linkChannels);
    // Dividing by the summed weights keeps a full-scale input within range. For six channels each
    // side adds up to 1 + 0.7071 + 1 + 0.7071 = 3.4142.
    float leftSum = 0, rightSum = 0;
    for (int32_t c = 0; c < linkChannels; ++c) {
        leftSum += weights ? weights[c].left : float(c % 2 == 0);
        rightSum += weights ? weights[c].right : float(c % 2 == 1);
    }
    // Mono and stereo links are copied unweighted. Without this, a mono link would have a right
    // sum of 0 and divide by it.
    if (linkChannels <= 2) leftSum = rightSum = 1;
    for (int32_t f = 0; f < gotFrames; ++f) {
        const int16_t* in = m_state->scratch.data() + size_t(f) * size_t(linkChannels);
        float left = 0, right = 0;
        for (int32_t c = 0; c < linkChannels; ++c) {
            float sample = in[c];
            if (linkChannels == 1) left = right = sample;
            else if (linkChannels == 2) (c == 0 ? left : right) = sample;
            else {
                left += sample * (weights ? weights[c].left : float(c % 2 == 0));
                right += sample * (weights ? weights[c].right : float(c % 2 == 1));
            }
        }
        left /= leftSum;
        right /= rightSum;
        // Rounding can push a sum just past the limits, and converting an out-of-range float to
        // int16_t is undefined.
        int16_t out[2] = {int16_t(std::clamp(left, -32768.0f, 32767.0f)), int16_t(std::clamp(right, -32768.0f, 32767.0f))};
        std::memcpy(destination + size_t(f) * 4, out, 4);
    }
    // Counts bytes written, not bytes decoded: 12,288 bytes of six-channel input are 1024 frames,
    // hence 4096.
    return long(gotFrames) * 4;
}

int COggStream::RawSeekStart() { return m_state ? ov_raw_seek(&m_state->file, 0) : OV_EINVAL; }
// Tremor takes this time in whole milliseconds, unlike the floating-point vorbisfile library,
// which takes seconds.
int COggStream::TimeSeek(int64_t milliseconds) { return m_state ? ov_time_seek(&m_state->file, milliseconds) : OV_EINVAL; }
