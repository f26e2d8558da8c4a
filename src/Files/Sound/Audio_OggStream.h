#pragma once
// One Ogg Vorbis stream read through the integer decoder: from a file or from bytes in memory.
// Output is 16-bit little-endian PCM, mono for one channel and stereo otherwise: streams of
// more than two channels are mixed down to stereo.
#include <cstdint>
#include <memory>

struct OggStreamState;

class COggStream {
public:
    COggStream();
    ~COggStream();
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;

    // 0 when open; the decoder's code otherwise (-1 when the file cannot be opened at all).
    int OpenFile(const char* path);
    // The bytes must stay valid while the stream is open; reads never leave them.
    int OpenMemory(const uint8_t* data, uint32_t size);
    void Close();
    bool IsOpen() const;

    int32_t Channels() const;        // the stream's own channel count
    int32_t OutputChannels() const;  // 1 or 2
    int32_t Rate() const;
    // Samples per channel of the whole stream; the decoder's error code (negative) when unknown.
    int64_t TotalSamples() const;
    // Up to bytes of output (whole frames); 0 at the end, the decoder's code below 0 on damage.
    long Read(uint8_t* destination, int32_t bytes);
    int RawSeekStart();
    int TimeSeek(int64_t milliseconds);

private:
    std::unique_ptr<OggStreamState> m_state;
};
