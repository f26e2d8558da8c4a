#pragma once
// One MP3 file played on a thread of its own: decoded by libmpg123 into OpenAL buffers queued on
// a source of its own, so it keeps playing while the caller is busy. The OpenAL context current
// when it plays is the one it uses.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct mpg123_handle_struct;

class Mp3Player {
public:
    enum class Mode { Stopped, Playing, Paused };

    ~Mp3Player();
    // A player for the file, or null when it cannot be opened as MP3.
    static std::unique_ptr<Mp3Player> Open(const std::string& path);
    // Starts from the current position; false without a sound device.
    bool Play(bool loop);
    void Stop();
    void Rewind();
    Mode GetMode() const;
    // 0 (silent) to 1.
    void SetGain(float gain) { m_gain.store(gain); }

private:
    Mp3Player() = default;
    void Run();
    // Decodes into the buffer; false at the end of the file (nothing decoded).
    bool Fill(uint32_t buffer);
    void Release();

    mpg123_handle_struct* m_decoder = nullptr;
    long m_rate = 0;
    int m_channels = 0;
    uint32_t m_source = 0;
    uint32_t m_buffers[4] = {};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_rewind = false;
    std::atomic<bool> m_loop{false};
    std::atomic<bool> m_playing{false};
    std::atomic<float> m_gain{1.0f};
};
