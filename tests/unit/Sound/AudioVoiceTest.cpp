// Voices on the null device: ids, priorities, stops, fades, pitch, lengths and positions.
#include <cmath>

#include "Files/Sound/Audio_Internal.h"
#include "unit/Sound/AudioFixture.h"

namespace {

// Plays three short sounds and follows their voices from start to end. Most functions take one
// number that is either a sound index or a voice id from 200001 up, so the tests ask about both:
// sound 0 and the id a play returned. A play takes a free voice or steals one, a stop starts a
// fade, and Audio_Tick moves fades on and frees voices. In a test's first play the voice and its
// OpenAL source are index 0, which is why the device is read there.
class AudioVoiceTest : public AudioTest {
public:
    void SetUp() override {
        AudioTest::SetUp();
        // 0: a 0.5 s tone at 22,050 Hz; 1: a 0.25 s AU tone at 8,000 Hz; 2: a compressed Ogg of 0.2 s.
        LoadGame({Sound("snd_tone", 101, "snd_tone.wav", 0), Sound("snd_au", 101, "snd_au.au", 1),
                  Sound("snd_short", 102, "snd_short.ogg", 2)},
                 {AudioFiles::Bytes("tone.wav"), AudioFiles::Bytes("tone.au"), AudioFiles::Bytes("short.ogg")});
    }
    static float SourceGain(int32_t voice) {
        // OpenAL gains are not negative, so a -1 that comes back means the source was not read.
        float gain = -1;
        alGetSourcef(Audio.sources[size_t(voice)], AL_GAIN, &gain);
        return gain;
    }
};

TEST_F(AudioVoiceTest, VoiceIdsCountFrom200001AndAreNeverReused) {
    int32_t first = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_EQ(first, 200001);
    // With true the voice ends at once, without a fade, so the next play finds it free.
    Audio_StopVoice(Audio_FindVoice(first), true);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), 200002);  // the same voice, reused
    EXPECT_EQ(Audio.voices.size(), 1u);
    EXPECT_EQ(Audio_PlaySimpleSound(99, 1, 0), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(-1, 1, 0), 0);
    // Two plays were accepted and the two unknown sounds used up no id: 200001 + 2.
    EXPECT_EQ(Audio.nextVoiceId, 200003);
}

TEST_F(AudioVoiceTest, LowerPrioritiesAreStolenAndFadingVoicesFirst) {
    Audio_SetChannelCount(2);
    int32_t a = Audio_PlaySimpleSound(0, 5, 1);
    int32_t b = Audio_PlaySimpleSound(0, 5, 1);
    // An equal priority does not steal, so with both voices busy the play is refused with -1.
    EXPECT_EQ(Audio_PlaySimpleSound(0, 5, 1), -1);
    // Priority 6 beats both 5s, and of the two equal voices the older one, a, gives way.
    int32_t c = Audio_PlaySimpleSound(0, 6, 1);
    EXPECT_GT(c, b);
    EXPECT_FALSE(Audio_IsPlaying(a));
    EXPECT_TRUE(Audio_IsPlaying(b));
    Audio_StopSound(b);  // fading out: priority -1e9
    // Even priority 0 gets a voice, as the fading b ranks below it. c keeps playing at 6.
    int32_t d = Audio_PlaySimpleSound(0, 0, 1);
    EXPECT_GT(d, c);
    EXPECT_TRUE(Audio_IsPlaying(c));
    EXPECT_TRUE(Audio_IsPlaying(d));
}

TEST_F(AudioVoiceTest, AStopFadesAtOnceAndEndsAtTheSecondTick) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_TRUE(Audio_IsPlaying(id));
    Audio_StopSound(id);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FLOAT_EQ(SourceGain(0), 0.0f);
    // Silent and no longer playing, but the voice is not free until the fade has run its two
    // ticks.
    EXPECT_TRUE(Audio.voices[0]->active);
    Audio_Tick();
    EXPECT_TRUE(Audio.voices[0]->active);
    Audio_Tick();
    EXPECT_FALSE(Audio.voices[0]->active);
    ALint state = 0;
    alGetSourcei(Audio.sources[0], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(AudioVoiceTest, FadesRunInFramesOfTheRoomSpeedAndClamp) {
    // No room: 30 frames a second, so 1000 ms is 30 frames of (0.5 - 1) / 30.
    Audio_SetGain(0, 0.5f, 1000);
    EXPECT_EQ(Audio.sounds[0]->gainFadeFrames, 30);
    EXPECT_FLOAT_EQ(Audio.sounds[0]->gainFadeStep, -0.5f / 30);
    // One tick is one frame: 30 steps of -0.5 / 30 take the gain from 1 to 0.5.
    for (int i = 0; i < 30; ++i) Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(0), 0.5f, 1e-5);
    EXPECT_EQ(Audio.sounds[0]->gainFadeFrames, 0);

    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    Audio_SetGain(id, 2.0f, 0);
    // A gain set with no fade time is not held to 1; the limit applies to fades.
    EXPECT_FLOAT_EQ(Audio_GetGain(id), 2.0f);
    Audio_Tick();
    // The source gets the voice's gain times the sound's, 2.0 * 0.5, and it is read after a tick.
    EXPECT_NEAR(SourceGain(0), 2.0f * 0.5f, 1e-5);
    Audio_SetGain(id, 1.0f, 0);
    // 10 ms at 30 frames a second is 0.3 of a frame, raised to 1. That single step would reach
    // 3.0.
    Audio_SetGain(id, 3.0f, 10);  // shorter than a frame: one frame, clamped to 1
    Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_GetGain(id), 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetGain(12345), 0.0f);
}

TEST_F(AudioVoiceTest, PitchIsClampedAndOnlyTheVoiceSourceChanges) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    struct Case {
        // The floor is about 1/256 and the ceiling 256. Zero and negative pitches end at the
        // floor.
        float asked, kept;
    } cases[] = {{0.0f, 0.0039f}, {1000.0f, 256.0f}, {2.0f, 2.0f}, {-5.0f, 0.0039f}};
    for (const Case& c : cases) {
        Audio_SetPitch(id, c.asked);
        EXPECT_FLOAT_EQ(Audio_GetPitch(id), c.kept) << c.asked;
        float pitch = 0;
        alGetSourcef(Audio.sources[0], AL_PITCH, &pitch);
        EXPECT_FLOAT_EQ(pitch, c.kept) << c.asked;
    }
    // The voice's pitch was changed four times, and the sound's own must still be 1.
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 1.0f);
    Audio_SetPitch(0, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(-3), 1.0f);
}

TEST_F(AudioVoiceTest, LengthsAreThoseSoxWrote) {
    // sox wrote 0.5 s at 22,050 Hz, 0.25 s at 8,000 Hz and an Ogg file of 0.2 s at 22,050 Hz.
    EXPECT_NEAR(Audio_GetSoundLength(0), 11025.0 / 22050, 1e-6);
    EXPECT_NEAR(Audio_GetSoundLength(1), 2000.0 / 8000, 1e-6);
    EXPECT_NEAR(Audio_GetSoundLength(2), 4410.0 / 22050, 1e-6);
    EXPECT_EQ(Audio.sounds[2]->sampleRate, 22050);
    EXPECT_EQ(Audio.sounds[2]->totalSamples, 4410);
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(7), -1.0f);
    // A voice id answers with the length of the sound it plays.
    int32_t id = Audio_PlaySimpleSound(1, 1, 1);
    EXPECT_NEAR(Audio_GetSoundLength(id), 0.25, 1e-6);
}

TEST_F(AudioVoiceTest, StartPositionsLieInsideTheSound) {
    // A position past the end is ignored, while a negative one, below, is taken as 0 and replaces
    // the old position.
    Audio_SetTrackPos(0, 5.0f);  // longer than the sound: nothing
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(0, 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);
    Audio_SetTrackPos(0, -1.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(0, 0.25f);
    // A new voice starts at the position kept on its sound. It may have moved on by the time it is
    // read, so the test checks a range.
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    EXPECT_GE(Audio_GetTrackPos(id), 0.25f);
    EXPECT_LT(Audio_GetTrackPos(id), 0.5f);
}

TEST_F(AudioVoiceTest, PausedVoicesCountAsPlayingAndResume) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    // Given a sound index, this pauses the voice that plays the sound.
    Audio_PauseSound(0);
    EXPECT_TRUE(Audio_IsPaused(id));
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(Audio_Exists(id));
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_IsPaused(0));
    EXPECT_TRUE(Audio_IsPlaying(0));
}

TEST_F(AudioVoiceTest, NamesTypesAndLookUps) {
    EXPECT_STREQ(Audio_GetName(0), "snd_tone");
    int32_t id = Audio_PlaySimpleSound(1, 1, 1);
    EXPECT_STREQ(Audio_GetName(id), "snd_au");
    EXPECT_STREQ(Audio_GetName(999999), "<undefined>");
    EXPECT_STREQ(Audio_GetName(-1), "<undefined>");
    EXPECT_EQ(Audio_Find("snd_au"), 1);
    // Names must match whole: neither the start of one nor a file name is found.
    EXPECT_EQ(Audio_Find("snd"), -1);
    EXPECT_EQ(Audio_Find("snd_au.au"), -1);
    EXPECT_EQ(Audio_GetType(0), 0);
    // The type belongs to the sound, and a voice id is not looked up for it.
    EXPECT_EQ(Audio_GetType(id), -1);
    EXPECT_TRUE(Audio_Exists(2));
    EXPECT_FALSE(Audio_Exists(3));
    EXPECT_EQ(Audio_GetVoiceMask(id), 1u);
    Audio_SetVoiceMask(id, 0x80000000u);
    EXPECT_EQ(Audio_GetVoiceMask(id), 0x80000000u);
}

TEST_F(AudioVoiceTest, TheChannelCountRebuildsSourcesWithinTheDevice) {
    ::testing::internal::CaptureStdout();
    Audio_SetChannelCount(1);
    Audio_SetChannelCount(2);
    std::string console = ::testing::internal::GetCapturedStdout();
    // One line for two calls: going to 1 prints nothing.
    EXPECT_EQ(console, "Audio setting channel count to 2\n");
    EXPECT_EQ(Audio_GetChannelCount(), 2);
    EXPECT_EQ(Audio.maxVoices, 2);
    // The rebuilt sources leave the id counter alone, so the first play gets 200001 and the one
    // after the next rebuild 200002.
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    EXPECT_EQ(id, 200001);
    // A count beyond the device's sources is held to them, with a line on the console.
    ::testing::internal::CaptureStdout();
    Audio_SetChannelCount(1000000);
    console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Audio_GetChannelCount(), SoundHardware::SourceCapacity());
    EXPECT_NE(console.find("more than"), std::string::npos);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 1), 200002);
}

TEST_F(AudioVoiceTest, CompressedSoundsStreamToTheirEndAndFreeTheirVoice) {
    int32_t id = Audio_PlaySimpleSound(2, 1, 0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_EQ(Audio_GetType(2), 0);
    EXPECT_TRUE(TickUntil([&] { return !Audio_IsPlaying(id); }));
    // A looping one keeps playing past its length and reports positions inside it.
    id = Audio_PlaySimpleSound(2, 1, 1);
    // Longer than two rounds of the 0.2 s sound and without a tick, so a stream that did not loop
    // would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Audio_Tick();
    EXPECT_TRUE(Audio_IsPlaying(id));
    float position = Audio_GetTrackPos(id);
    EXPECT_GE(position, 0.0f);
    EXPECT_LE(position, 0.2f);
    Audio_StopVoice(Audio_FindVoice(id), true);
    // Waits on the voice itself, as Audio_IsPlaying can turn false before the voice is free.
    EXPECT_TRUE(TickUntil([&] { return !Audio.voices[0]->active; }));
}

TEST_F(AudioVoiceTest, EnginesThatAreOffOrSilentAnswerTheirDefaults) {
    // The sounds stay loaded, so the defaults below come from the switch and not from missing
    // data.
    Switches.noAudio = true;
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    EXPECT_FALSE(Audio_Exists(0));
    EXPECT_EQ(Audio_GetType(0), -1);
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(0), -1.0f);
    EXPECT_EQ(Audio_GetListenerCount(), 1);
    Switches.noAudio = false;
    // The switch is cleared first, so that this flag is tested alone.
    AudioEngineOn = false;
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    EXPECT_STREQ(Audio_GetName(0), "<undefined>");
    EXPECT_EQ(Audio_CreateEmitter(), -1);
    // AudioTest::TearDown resets the switch but not this flag, so it is put back here.
    AudioEngineOn = true;
}

}  // namespace
