#pragma once
// Compressed and streamed sounds: four streaming groups, each a worker thread serving a fixed
// set of channels (channel c is slot c / 4 of group c % 4). A channel owns two OpenAL buffers it
// keeps refilling with 32,768-byte blocks of PCM on its voice's source. The main thread leaves
// commands under the group's lock ("OggMutex") and reads back the play marks and positions.
#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Files/Base/Thread.h"
#include "Files/Sound/Audio_OggStream.h"

struct SAudioAsset;
struct SAudioVoice;

constexpr int32_t kOggBlockBytes = 32768;

// Command bits a channel carries from the main thread to its group's thread.
enum : uint8_t {
    kOggPlay = 1,
    kOggLoop = 2,
    kOggPauseMark = 4,
    kOggStop = 8,
    kOggSeek = 16,
};

struct SOggChannel {
    COggStream stream;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    int32_t index = -1;
    SAudioAsset* sound = nullptr;
    std::atomic<int32_t> openState{0};  // 0 closed, 1 open, 2 open and looping, 3 at the end
    bool buffersMade = false;
    std::atomic<bool> playing{false};
    uint8_t command = 0;
    SAudioAsset* pendingSound = nullptr;
    std::atomic<int32_t> buffersPlayed{0};
    int32_t seekMilliseconds = 0;
    std::atomic<float> startSecond{0.0f};
};

class SOggThread {
public:
    ~SOggThread();
    bool Start(int32_t group, int32_t groupCount, int32_t channels);
    bool Started() const { return m_started; }
    SOggChannel* Channel(int32_t slot) { return slot >= 0 && slot < int32_t(m_channels.size()) ? m_channels[size_t(slot)].get() : nullptr; }
    int32_t ChannelCount() const { return int32_t(m_channels.size()); }

    void Play(int32_t slot, SAudioAsset* sound, bool loop, float startSecond);
    void Stop(int32_t slot);
    void Seek(int32_t slot, float seconds);
    void Pause(int32_t slot, bool on);
    void Quit();
    void FlushMessages();
    void Message(const char* format, ...);

private:
    static void Run(CThread* thread);
    void Serve();
    bool OpenChannel(SOggChannel& channel, bool loop, int32_t seekMilliseconds);
    void ServeChannel(SOggChannel& channel, bool loop);
    void SeekChannel(SOggChannel& channel, int32_t milliseconds);
    void CloseChannel(SOggChannel& channel);
    int32_t FillBuffer(SOggChannel& channel, ALuint buffer, bool loop);
    void UnqueueAll(SOggChannel& channel);
    void ReleaseChannels();

    char m_message[2048] = {};
    bool m_messagePending = false;
    bool m_quit = false;
    bool m_started = false;
    std::vector<std::unique_ptr<SOggChannel>> m_channels;
    int32_t m_group = -1;
    std::vector<uint8_t> m_decode;  // two halves of one block each
    int32_t m_half = 0;
    std::vector<uint8_t> m_commands;
    std::unique_ptr<CMutex> m_lock;
    std::unique_ptr<CThread> m_thread;
};

class COggAudio {
public:
    void CreateGroups(int32_t groupCount, int32_t channelCount);
    SOggThread* GetGroup(int32_t channel);
    SOggChannel* GetChannel(int32_t channel);
    bool PlaySound(int32_t channel, SAudioAsset* sound, bool loop, float startSecond);
    void StopSound(int32_t channel);
    void SetTrackPosition(int32_t channel, float seconds);
    void PauseSound(int32_t channel);
    void ResumeSound(int32_t channel);
    void Tick(std::vector<std::unique_ptr<SAudioVoice>>& voices);
    void StopThreads();
    void ReadInfo(SAudioAsset* sound);
    int32_t GroupCount() const { return int32_t(m_groups.size()); }
    int32_t ChannelTotal() const { return m_channelTotal; }

private:
    std::vector<std::unique_ptr<SOggThread>> m_groups;
    int32_t m_channelTotal = 0;
};
extern COggAudio OggAudio;

// Decodes a sound's Ogg bytes whole into a new OpenAL buffer; 0 on failure.
ALuint DecompressOgg(SAudioAsset* sound);
