// The streaming groups: the main thread's commands and the threads that serve the channels.
#include "Files/Sound/Audio_Ogg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Sound/Audio_Internal.h"

// The one set of streaming groups. Channels are dealt out in turn: with 4 groups, channel 6 is
// slot 6 / 4 = 1 of group 6 % 4 = 2.
COggAudio OggAudio;

namespace {

// The target length of one pass of a group's thread; Serve sleeps for what is left of it.
constexpr int32_t kPassMilliseconds = 16;
// Below this gain a stream is not decoded: its buffers play their old contents again.
constexpr float kSilentGain = 0.05f;

// Whole milliseconds, held inside the 32-bit range (a script may ask for any position).
int32_t SecondsToMilliseconds(float seconds) {
    // Worked out in double, so that a large position is compared before it is narrowed: 1.5 gives
    // 1500. Negative values and NaN fail both tests and give 0.
    double milliseconds = double(seconds) * 1000.0;
    return milliseconds >= 2147483647.0 ? INT32_MAX : milliseconds > 0 ? int32_t(milliseconds) : 0;
}

ALenum FormatFor(const COggStream& stream) { return stream.OutputChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

// ---- Main thread ----

void COggAudio::CreateGroups(int32_t groupCount, int32_t channelCount) {
    // Dropping the old groups ends their threads, since a group quits in its destructor. The new
    // ones start no thread until GetGroup first needs them.
    m_groups.clear();
    if (groupCount <= 0) return;
    // Rounded up so that every source has a channel: 10 channels in 4 groups give (4 + 10 - 1) / 4
    // = 3 each, 12 in all. The channels past the pool get source 0 from ChannelSource.
    int32_t perGroup = (groupCount + channelCount - 1) / groupCount;
    m_channelTotal = perGroup * groupCount;
    for (int32_t g = 0; g < groupCount; ++g) m_groups.push_back(std::make_unique<SOggThread>());
}

SOggThread* COggAudio::GetGroup(int32_t channel) {
    if (channel < 0 || m_groups.empty()) return nullptr;
    int32_t count = int32_t(m_groups.size());
    SOggThread* group = m_groups[size_t(channel % count)].get();
    // The thread starts with the first command for one of its channels. When the start fails the
    // caller gets null, and the next command tries again.
    if (!group->Started() && !group->Start(channel % count, count, m_channelTotal / count)) return nullptr;
    return group;
}

SOggChannel* COggAudio::GetChannel(int32_t channel) {
    if (channel < 0 || m_groups.empty()) return nullptr;
    int32_t count = int32_t(m_groups.size());
    SOggThread* group = m_groups[size_t(channel % count)].get();
    // A plain look-up that, unlike GetGroup, does not start a thread; a group that is not running
    // answers null.
    return group->Started() ? group->Channel(channel / count) : nullptr;
}

bool COggAudio::PlaySound(int32_t channel, SAudioAsset* sound, bool loop, float startSecond) {
    // A streamed sound's path must have been resolved before this call; no search is made here.
    if (sound->streamed && sound->resolvedPath.empty()) {
        DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->fileName.c_str());
        return false;
    }
    SOggThread* group = GetGroup(channel);
    if (group) group->Play(channel / GroupCount(), sound, loop, startSecond);
    return true;
}

void COggAudio::StopSound(int32_t channel) {
    if (SOggThread* group = GetGroup(channel)) group->Stop(channel / GroupCount());
}

void COggAudio::SetTrackPosition(int32_t channel, float seconds) {
    if (SOggThread* group = GetGroup(channel)) group->Seek(channel / GroupCount(), seconds);
}

namespace {

ALint SourceState(ALuint source) {
    // The starting value is what the caller gets if OpenAL refuses the query and writes nothing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

ALuint ChannelSource(int32_t channel) {
    return channel >= 0 && channel < int32_t(Audio.sources.size()) ? Audio.sources[size_t(channel)] : 0;
}

}  // namespace

void COggAudio::PauseSound(int32_t channel) {
    ALint state = SourceState(ChannelSource(channel));
    // A playing source is paused directly, without a command to the thread. The thread leaves it
    // that way, since ServeChannel restarts only a source that is stopped.
    if (state == AL_PLAYING) alSourcePause(ChannelSource(channel));
    else if (state != AL_PAUSED)
        if (SOggThread* group = GetGroup(channel)) group->Pause(channel / GroupCount(), true);
}

void COggAudio::ResumeSound(int32_t channel) {
    ALint state = SourceState(ChannelSource(channel));
    if (state == AL_PAUSED) alSourcePlay(ChannelSource(channel));
    else if (state != AL_PLAYING)
        if (SOggThread* group = GetGroup(channel)) group->Pause(channel / GroupCount(), false);
}

void COggAudio::Tick(std::vector<std::unique_ptr<SAudioVoice>>& voices) {
    int32_t count = int32_t(m_groups.size());
    for (int32_t g = 0; g < count; ++g) {
        SOggThread& group = *m_groups[size_t(g)];
        if (!group.Started()) continue;
        group.FlushMessages();
        for (int32_t slot = 0; slot < group.ChannelCount(); ++slot) {
            SOggChannel* channel = group.Channel(slot);
            // Channel numbers rise with the slot, so once one lies past the voices the rest of the
            // group does too.
            if (channel->index >= int32_t(voices.size())) break;
            SAudioVoice* voice = voices[size_t(channel->index)].get();
            // The thread clears the playing mark when a stream ends or cannot be opened. The voice
            // is freed here, on the main thread, so the thread never touches voices.
            if (voice->active && voice->streamed && !channel->playing.load()) Audio_FreeVoice(voice);
        }
    }
}

void COggAudio::StopThreads() {
    // Quit waits for each thread to end, so after this call no stream uses a source any more.
    // CreateGroups must run before streaming works again.
    for (auto& group : m_groups) group->Quit();
    m_groups.clear();
}

void COggAudio::ReadInfo(SAudioAsset* sound) {
    if (sound->streamed && !Audio_ResolveStreamPath(sound)) return;
    // A separate stream is opened just for the facts, so a channel that is playing the same sound
    // is not disturbed. If the opening fails, the fields keep their values.
    COggStream stream;
    int code = sound->streamed ? stream.OpenFile(sound->resolvedPath.c_str()) : stream.OpenMemory(sound->data, sound->dataSize);
    if (code != 0) return;
    int64_t total = stream.TotalSamples();
    // A negative total is stored as 0 samples and 0 seconds. Otherwise 441000 samples at a rate of
    // 44100 make 10 seconds.
    sound->totalSamples = total < 0 ? 0 : total;
    sound->length = total < 0 ? 0.0f : float(double(total) / double(stream.Rate()));
    sound->sampleRate = stream.Rate();
    sound->channelCount = stream.OutputChannels();
}

// Returns a new OpenAL buffer that the caller keeps, or 0 when there is nothing to decode.
// Audio_Prepare stores it in the sound and Audio_Shutdown deletes it.
ALuint DecompressOgg(SAudioAsset* sound) {
    if (!sound->data || sound->dataSize == 0) return 0;
    DebugConsole->Output("Decoding ogg %s ...\n", sound->fileName.c_str());
    COggStream stream;
    int code = stream.OpenMemory(sound->data, sound->dataSize);
    if (code != 0) {
        DebugConsole->Output("Error %d opening ogg stream for %s\n", code, sound->fileName.c_str());
        return 0;
    }
    int64_t total = stream.TotalSamples();
    // Samples are 16 bits wide, so a frame takes 2 bytes in mono and 4 in stereo.
    int64_t frameBytes = stream.OutputChannels() == 1 ? 2 : 4;
    // OpenAL takes a buffer's size as a 32-bit count.
    int64_t expected = total < 0 ? 0 : total > INT32_MAX / frameBytes ? INT32_MAX : total * frameBytes;
    // The limit is tested by division, because the product could overflow. In stereo, more than
    // 536870911 frames are refused; the expected value then serves only for the message.
    if (expected <= 0 || total > INT32_MAX / frameBytes) {
        DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int32_t(expected),
                             sound->fileName.c_str());
        return 0;
    }
    // The block grows with what is decoded: the stream's own claim of its length is not trusted
    // for the allocation.
    std::vector<uint8_t> block;
    // At most 16 MiB is set aside at first; a longer sound makes the block grow as its data
    // arrives.
    block.reserve(size_t(std::min<int64_t>(expected, 1 << 24)));
    int64_t decoded = 0;
    long got = 0;
    uint8_t chunk[16384];
    while (decoded < expected) {
        // Each read asks for no more than what is still expected, so the total cannot pass the
        // size checked above.
        got = stream.Read(chunk, int32_t(std::min<int64_t>(expected - decoded, sizeof chunk)));
        if (got <= 0) break;
        block.insert(block.end(), chunk, chunk + got);
        decoded += got;
    }
    // The last read's result outlives the loop: 0 means the data ended early, a negative value an
    // error. What was decoded up to then still goes into the buffer.
    if (got < 0) DebugConsole->Output("ov_read error: %d\n", int(got));
    if (decoded != expected)
        DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", int32_t(decoded), int32_t(expected));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, FormatFor(stream), block.data(), ALsizei(decoded), stream.Rate());
    Audio_CheckError("DecompressOgg: alBufferData");
    return buffer;
}

// ---- A group, main-thread side ----

SOggThread::~SOggThread() { Quit(); }

// Everything the thread uses is made before it starts, because it reads the channel list without
// taking the lock.
bool SOggThread::Start(int32_t group, int32_t groupCount, int32_t channels) {
    m_messagePending = false;
    m_quit = false;
    m_group = group;
    // Room for two blocks, shared by all channels of the group. FillBuffer switches between the
    // halves.
    m_decode.assign(2 * kOggBlockBytes, 0);
    m_half = 0;
    for (int32_t j = 0; j < channels; ++j) {
        auto channel = std::make_unique<SOggChannel>();
        // The reverse of the dealing in GetGroup: group 1 of 4 holds channels 1, 5, 9 and so on.
        channel->index = group + j * groupCount;
        // The id is copied once, so the source pool has to stay unchanged until this group has
        // quit.
        channel->source = ChannelSource(channel->index);
        Audio_CheckError("SOggChannel before alGenBuffers");
        alGenBuffers(2, channel->buffers);
        Audio_CheckError("SOggChannel alGenBuffers");
        channel->buffersMade = true;
        m_channels.push_back(std::move(channel));
    }
    m_commands.assign(size_t(channels), 0);
    m_lock = std::make_unique<CMutex>("OggMutex");
    m_thread = std::make_unique<CThread>();
    if (!m_thread->Start(Run, this)) {
        DebugConsole->Output("Error %d creating ogg thread\n", m_thread->LastError());
        m_thread.reset();
        // The OpenAL buffers and the lock are given back, which leaves the group as it was and
        // lets a later Start begin afresh.
        ReleaseChannels();
        return false;
    }
    // Set last: Quit returns at once without this mark, and the main thread's tick skips the
    // group.
    m_started = true;
    return true;
}

void SOggThread::Play(int32_t slot, SAudioAsset* sound, bool loop, float startSecond) {
    SOggChannel* channel = Channel(slot);
    if (!channel) return;
    m_lock->Lock();
    // The whole command is replaced, so an unread stop or seek from before does not spoil the new
    // sound.
    channel->command = loop ? kOggPlay | kOggLoop : kOggPlay;
    if (startSecond > 0) {
        channel->command |= kOggSeek;
        channel->startSecond = startSecond;
    } else {
        channel->startSecond = 0.0f;
    }
    // The sound is handed over through this field. The thread copies it under the lock, so a pass
    // that is under way keeps working with the old one.
    channel->pendingSound = sound;
    // Set now and not by the thread; otherwise COggAudio::Tick could free the new voice before the
    // thread has read the command.
    channel->playing = true;
    channel->buffersPlayed = 0;
    m_lock->Unlock();
}

void SOggThread::Stop(int32_t slot) {
    SOggChannel* channel = Channel(slot);
    if (!channel) return;
    m_lock->Lock();
    channel->command = kOggStop;
    channel->playing = false;
    m_lock->Unlock();
}

void SOggThread::Seek(int32_t slot, float seconds) {
    SOggChannel* channel = Channel(slot);
    if (!channel) return;
    m_lock->Lock();
    // The mark is added to the command, so a play that has not been read yet still happens and
    // starts at the new position.
    channel->command |= kOggSeek;
    channel->startSecond = seconds;
    m_lock->Unlock();
}

void SOggThread::Pause(int32_t slot, bool on) {
    SOggChannel* channel = Channel(slot);
    if (!channel) return;
    m_lock->Lock();
    if (channel->command & kOggPlay) {
        if (on) channel->command |= kOggPauseMark;
        else channel->command &= uint8_t(~kOggPauseMark);
    }
    m_lock->Unlock();
}

void SOggThread::Quit() {
    if (!m_started) return;
    m_lock->Lock();
    m_quit = true;
    m_lock->Unlock();
    // The lock is released before waiting, because the thread needs it to see the quit mark;
    // waiting while holding it would never end.
    m_thread->Join();
    m_thread.reset();
    ReleaseChannels();
    m_started = false;
}

// For use only when no thread runs, as it takes away the channels and the lock. Start calls it
// after a failed start and Quit after the join.
void SOggThread::ReleaseChannels() {
    for (auto& channel : m_channels)
        if (channel->buffersMade) alDeleteBuffers(2, channel->buffers);
    m_channels.clear();
    m_decode.clear();
    m_commands.clear();
    m_lock.reset();
}

void SOggThread::FlushMessages() {
    m_lock->Lock();
    if (m_messagePending) {
        DebugConsole->Output("(%d): ", m_group);
        // The text goes through "%s" so that a percent sign in a file name is not read as a
        // format.
        DebugConsole->Output("%s", m_message);
        m_message[0] = 0;
        m_messagePending = false;
    }
    m_lock->Unlock();
}

// ---- A group, thread side ----

void SOggThread::Message(const char* format, ...) {
    // A message is cut at 255 characters. It is formatted before the lock is taken, which Serve
    // has always released by the time a message can arise.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_lock->Lock();
    m_messagePending = true;
    size_t used = std::strlen(m_message);
    // One byte is kept for the ending zero. When the store is full the room is 0 and further text
    // is dropped until FlushMessages empties it.
    size_t room = sizeof m_message - 1 - used;
    std::strncat(m_message, text, room);
    m_lock->Unlock();
}

void SOggThread::Run(CThread* thread) { static_cast<SOggThread*>(thread->Argument())->Serve(); }

void SOggThread::Serve() {
    for (;;) {
        int64_t begin = Timing_GetTime();
        // All commands are copied and cleared in one short hold of the lock. The slow work of
        // opening and decoding comes after it, so the main thread does not wait for that.
        m_lock->Lock();
        bool quit = m_quit;
        for (size_t i = 0; i < m_channels.size(); ++i) {
            SOggChannel& channel = *m_channels[i];
            m_commands[i] = channel.command;
            channel.sound = channel.pendingSound;
            channel.seekMilliseconds = SecondsToMilliseconds(channel.startSecond.load());
            channel.command = 0;
        }
        m_lock->Unlock();
        if (quit) {
            // The thread closes its own streams before it returns, which takes the buffers off the
            // sources so that ReleaseChannels can delete them.
            for (auto& channel : m_channels) {
                CloseChannel(*channel);
                channel->playing = false;
            }
            return;
        }
        for (size_t i = 0; i < m_channels.size(); ++i) {
            SOggChannel& channel = *m_channels[i];
            uint8_t command = m_commands[i];
            bool open = channel.openState.load() != 0;
            if (command == 0 && !open) continue;
            // A new play first closes the stream that is still open on the channel, since
            // OpenChannel expects a closed one.
            if (((command & kOggPlay) || command == kOggStop) && open) CloseChannel(channel);
            if (command & kOggPlay) {
                OpenChannel(channel, (command & kOggLoop) != 0, (command & kOggSeek) ? channel.seekMilliseconds : 0);
            } else if (command & kOggSeek) {
                SeekChannel(channel, channel.seekMilliseconds);
            }
            // The state is read again because the steps above may have changed it. 0 is closed, 1
            // plays once, 2 loops, and 3 means the data is used up while the last buffers still
            // sound.
            if (channel.openState.load() != 0) ServeChannel(channel, channel.openState.load() == 2);
        }
        int64_t elapsed = (Timing_GetTime() - begin) / 1000;
        // A pass that took 5 ms sleeps for 11; one that took 16 or more goes straight on.
        if (kPassMilliseconds - elapsed > 0) CThread::Sleep(int(kPassMilliseconds - elapsed));
    }
}

bool SOggThread::OpenChannel(SOggChannel& channel, bool loop, int32_t seekMilliseconds) {
    SAudioAsset* sound = channel.sound;
    // Stays -1 when there is no sound, so that case takes the same way out as a failed opening.
    int code = -1;
    if (sound && sound->streamed) {
        code = channel.stream.OpenFile(sound->resolvedPath.c_str());
        if (code == -1) Message("Could not open Ogg file %s\n", sound->resolvedPath.c_str());
        else if (code != 0) Message("ov_open error %d\n", code);
    } else if (sound) {
        code = channel.stream.OpenMemory(sound->data, sound->dataSize);
        if (code != 0) Message("ov_open_callbacks error %d\n", code);
    }
    if (code != 0) {
        channel.playing = false;
        return false;
    }
    channel.openState = loop ? 2 : 1;
    channel.buffersPlayed = 0;
    // OpenAL does not queue buffers on a source that holds a single whole buffer, so one left by
    // an earlier sound is detached first.
    alSourcei(channel.source, AL_BUFFER, 0);
    if (ALenum error = alGetError(); error != AL_NO_ERROR) Message("AL Error %x detaching buffer", unsigned(error));
    // Looping is done by FillBuffer. With the source's own looping on, OpenAL would never report a
    // buffer as processed and none would be refilled.
    alSourcei(channel.source, AL_LOOPING, AL_FALSE);
    if (ALenum error = alGetError(); error != AL_NO_ERROR) Message("AL Error %x set looping to false", unsigned(error));
    if (seekMilliseconds > 0) channel.stream.TimeSeek(seekMilliseconds);
    m_half = 0;
    int32_t queued = 0;
    // A short sound may fit into the first buffer, and then only that one is queued. If even the
    // first stays empty, the channel is closed again.
    if (FillBuffer(channel, channel.buffers[0], loop) > 0) {
        queued = 1;
        if (FillBuffer(channel, channel.buffers[1], loop) > 0) queued = 2;
    }
    if (queued == 0) {
        CloseChannel(channel);
        channel.playing = false;
        return false;
    }
    alSourceQueueBuffers(channel.source, queued, channel.buffers);
    alSourcePlay(channel.source);
    return true;
}

// Returns a count above 0 when the buffer is ready to be queued, and 0 when the stream has ended
// or failed.
int32_t SOggThread::FillBuffer(SOggChannel& channel, ALuint buffer, bool loop) {
    // A nearly silent stream is not decoded; while it loops, its buffers replay their contents.
    // A stream that does not loop still moves on, so that it reaches its end.
    if (channel.sound && channel.sound->gain < kSilentGain && loop) {
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        // Only a buffer that has been filled before can be replayed, so a new one of size 0 is
        // decoded even in silence. The callers look only at whether the result is above 0.
        if (size > 0) return kOggBlockBytes;
    }
    uint8_t* half = m_decode.data() + size_t(m_half) * kOggBlockBytes;
    int32_t count = 0;
    bool rewound = false;
    // A read may give less than was asked for, so reading goes on until the block is full or the
    // stream ends.
    while (count < kOggBlockBytes) {
        long got = channel.stream.Read(half + count, kOggBlockBytes - count);
        if (got > 0) {
            count += int32_t(got);
            rewound = false;
            continue;
        }
        if (got < 0) {
            Message("ov_read error: %d\n", int(got));
            m_half ^= 1;
            return 0;
        }
        // The end of the stream: a looping one goes back to its start, unless it has nothing to
        // give even from there.
        if (!loop || rewound) break;
        int code = channel.stream.RawSeekStart();
        if (code != 0) {
            Message("ov_raw_seek error %d\n", code);
            break;
        }
        // Set after going back and cleared by the next data. A second end with nothing in between
        // leaves the loop, so an empty stream cannot hold the thread forever.
        rewound = true;
    }
    // The last block may be shorter than the rest. OpenAL copies the data, so the half can be
    // written again at once.
    if (count > 0) alBufferData(buffer, FormatFor(channel.stream), half, count, channel.stream.Rate());
    m_half ^= 1;
    return count;
}

void SOggThread::ServeChannel(SOggChannel& channel, bool loop) {
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        channel.buffersPlayed.fetch_add(1);
        // A refilled buffer goes to the back of the queue. Otherwise the state becomes 3 and the
        // buffers still queued play out.
        if (FillBuffer(channel, buffer, loop) > 0) alSourceQueueBuffers(channel.source, 1, &buffer);
        else channel.openState = 3;
    }
    // Playing and paused sources need nothing more. A stopped one has either played its last
    // buffer, in state 3, or ran dry before the refill came and is started again.
    if (SourceState(channel.source) != AL_STOPPED) return;
    if (channel.openState.load() == 3) {
        CloseChannel(channel);
        channel.playing = false;
    } else {
        alSourcePlay(channel.source);
    }
}

// The source must be stopped first, as both callers do: OpenAL releases only processed buffers,
// and stopping makes all the queued ones count as such.
void SOggThread::UnqueueAll(SOggChannel& channel) {
    ALint queued = 0;
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
    }
}

void SOggThread::SeekChannel(SOggChannel& channel, int32_t milliseconds) {
    if (channel.openState.load() == 0) return;
    // Stopping the source loses the pause, so it is noted here and set again after the new
    // position has been queued.
    bool paused = SourceState(channel.source) == AL_PAUSED;
    alSourceStop(channel.source);
    UnqueueAll(channel);
    // The count starts again because it now runs from the new position.
    channel.buffersPlayed = 0;
    channel.stream.TimeSeek(milliseconds);
    m_half = 0;
    bool loop = channel.openState.load() == 2;
    int32_t queued = 0;
    if (FillBuffer(channel, channel.buffers[0], loop) > 0) {
        queued = 1;
        if (FillBuffer(channel, channel.buffers[1], loop) > 0) queued = 2;
    }
    if (queued == 0) {
        CloseChannel(channel);
        channel.playing = false;
        return;
    }
    alSourceQueueBuffers(channel.source, queued, channel.buffers);
    alSourcePlay(channel.source);
    alSourcei(channel.source, AL_SAMPLE_OFFSET, 0);
    if (paused) alSourcePause(channel.source);
}

// Does nothing on a closed channel. The playing mark is left to the callers, since a channel that
// is closed for a new play must stay marked as playing.
void SOggThread::CloseChannel(SOggChannel& channel) {
    if (channel.openState.load() == 0) return;
    alSourceStop(channel.source);
    UnqueueAll(channel);
    channel.stream.Close();
    channel.openState = 0;
    channel.buffersPlayed = 0;
}
