/*
 * Plays one MP3 file by decoding it with libmpg123 into four OpenAL buffers that a thread keeps
 * queued on a source. Open prepares the decoder, Play creates the source and starts Run, and Run
 * refills finished buffers through Fill until the file ends or Stop asks it to quit. The lock
 * covers the decoder and the quit and rewind flags while the thread runs. Stop keeps the decoder
 * and its position for a later Play, whereas music that ends by itself releases it, after which
 * Play returns false.
 */
#include "Host/Media/Mp3Player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <mpg123.h>

#include <chrono>
#include <vector>

namespace {

// At 44,100 Hz in 16-bit stereo (176,400 bytes a second) one buffer lasts about 93 ms and four
// about 370 ms, far longer than the poll time.
constexpr size_t kBufferBytes = 16384;
constexpr auto kPollTime = std::chrono::milliseconds(10);

bool DecoderLibraryReady() {
    // Runs once, even with several threads; a failure is remembered and not retried.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

std::unique_ptr<Mp3Player> Mp3Player::Open(const std::string& path) {
    if (!DecoderLibraryReady()) return nullptr;
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) return nullptr;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Signed 16-bit output at the file's own rate and channels.
    mpg123_format_none(decoder);
    const long* rates;
    size_t rateCount;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reading the format makes the decoder find the first frame, so a file without MPEG audio
    // fails here. Fill handles one or two channels only.
    if (mpg123_open(decoder, path.c_str()) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != 1 && channels != 2)) {
        mpg123_delete(decoder);
        return nullptr;
    }
    std::unique_ptr<Mp3Player> player(new Mp3Player);
    player->m_decoder = decoder;
    player->m_rate = rate;
    player->m_channels = channels;
    return player;
}

Mp3Player::~Mp3Player() {
    // The thread uses the source and decoder, so it must have ended before they are released.
    Stop();
    Release();
}

bool Mp3Player::Play(bool loop) {
    // Stored first, so Play on a running player changes only whether it repeats.
    m_loop.store(loop);
    if (m_playing.load()) return true;
    // A thread that ended by itself is still joinable, and assigning over it would terminate the
    // program.
    if (m_thread.joinable()) m_thread.join();
    if (!m_decoder || !alcGetCurrentContext()) return false;
    if (!m_source) {
        // Clears an earlier error, so the check below sees only these two calls.
        alGetError();
        alGenSources(1, &m_source);
        alGenBuffers(4, m_buffers);
        if (alGetError() != AL_NO_ERROR) {
            Release();
            return false;
        }
    }
    m_quit = false;
    // Set before the thread starts, so GetMode reports Playing as soon as Play returns.
    m_playing.store(true);
    m_thread = std::thread(&Mp3Player::Run, this);
    return true;
}

void Mp3Player::Stop() {
    {
        // Taking the lock keeps the flag from changing between Run's test and its wait. It is
        // dropped before the join, because Run needs it to finish.
        std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_playing.store(false);
}

void Mp3Player::Rewind() {
    std::lock_guard<std::mutex> hold(m_lock);
    // While the thread runs it does the seek itself; buffers already queued are still heard first.
    if (m_playing.load()) m_rewind = true;
    else if (m_decoder) mpg123_seek(m_decoder, 0, SEEK_SET);
}

Mp3Player::Mode Mp3Player::GetMode() const { return m_playing.load() ? Mode::Playing : Mode::Stopped; }

bool Mp3Player::Fill(uint32_t buffer) {
    std::vector<unsigned char> bytes(kBufferBytes);
    size_t total = 0;
    while (total < bytes.size()) {
        size_t done = 0;
        int result = mpg123_read(m_decoder, bytes.data() + total, bytes.size() - total, &done);
        total += done;
        if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0)) {
            // A partly filled buffer is handed over before looping. A file of 40,000 decoded bytes
            // gives 16,384, 16,384 and 7,232, and the next call starts again from the beginning.
            if (!m_loop.load() || total > 0) break;
            // Looping: start again from the beginning (an empty file ends).
            if (mpg123_seek(m_decoder, 0, SEEK_SET) < 0) break;
            size_t again = 0;
            mpg123_read(m_decoder, bytes.data(), bytes.size(), &again);
            total = again;
            if (again == 0) break;
        }
    }
    if (total == 0) return false;
    ALenum format = m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples, so the local vector may go.
    alBufferData(buffer, format, bytes.data(), ALsizei(total), ALsizei(m_rate));
    return true;
}

void Mp3Player::Run() {
    // Prime every buffer, then keep the queue full until the file ends or a stop comes.
    alSourceStop(m_source);
    // Detaches buffers left from an earlier run, so they can be filled and queued again; the
    // source must be stopped for this.
    alSourcei(m_source, AL_BUFFER, 0);
    bool ended = false;
    for (uint32_t buffer : m_buffers) {
        // Locked per buffer, so Stop and Rewind need not wait for all four.
        std::lock_guard<std::mutex> hold(m_lock);
        if (!Fill(buffer)) {
            ended = true;
            break;
        }
        alSourceQueueBuffers(m_source, 1, &buffer);
    }
    alSourcef(m_source, AL_GAIN, m_gain.load());
    alSourcePlay(m_source);
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_quit) {
        if (m_rewind) {
            m_rewind = false;
            mpg123_seek(m_decoder, 0, SEEK_SET);
            ended = false;
        }
        alSourcef(m_source, AL_GAIN, m_gain.load());
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        // After the end, finished buffers stay on the queue, so the counts below can show when the
        // last one has played.
        while (processed-- > 0 && !ended) {
            ALuint buffer;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (Fill(buffer)) alSourceQueueBuffers(m_source, 1, &buffer);
            else ended = true;
        }
        ALint state = AL_STOPPED;
        ALint queued = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        if (state != AL_PLAYING) {
            if (ended) {
                ALint left = 0;
                alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &left);
                if (left >= queued) break;
            }
            // Ran dry while the caller was slow: carry on.
            if (queued > 0) alSourcePlay(m_source);
            else break;
        }
        // Gives up the lock while waiting; Stop's notification cuts the wait short.
        m_wake.wait_for(hold, kPollTime);
    }
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    // Music that ends by itself gives its source and decoder back at once.
    if (!m_quit) Release();
    // Still under the lock, so Rewind cannot find the player marked as playing after its decoder
    // is gone.
    m_playing.store(false);
}

void Mp3Player::Release() {
    if (m_source && alcGetCurrentContext()) {
        alDeleteSources(1, &m_source);
        alDeleteBuffers(4, m_buffers);
    }
    // Zero tells Play to create a new source; clearing both members also lets the destructor call
    // this again without freeing twice.
    m_source = 0;
    if (m_decoder) {
        mpg123_close(m_decoder);
        mpg123_delete(m_decoder);
    }
    m_decoder = nullptr;
}
