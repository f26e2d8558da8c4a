// Emitters and the listener on the null device.
#include "Files/Sound/Audio_Internal.h"
#include "unit/Sound/AudioFixture.h"

namespace {

// Drives emitters and the listener through the engine's own functions, with one embedded tone as
// sound 0. Settings are read back from the getters, and where they must reach the device, from the
// OpenAL source or listener. Audio_Tick is called by hand, because positions and the end of a fade
// are checked after a tick.
class AudioEmitterTest : public AudioTest {
public:
    void SetUp() override {
        AudioTest::SetUp();
        LoadGame({Sound("snd_tone", 101, "snd_tone.wav", 0)}, {AudioFiles::Bytes("tone.wav")});
    }
};

TEST_F(AudioEmitterTest, FreedEmittersAreReusedWithTheirSettings) {
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    // Slots are added eight at a time: the first emitter makes 8, and the ninth, index 8, makes
    // 16.
    EXPECT_EQ(Audio.emitters.size(), 8u);
    Audio_SetEmitterPosition(0, 10, 20, 30);
    Audio_SetEmitterGain(0, 0.25f);
    Audio_SetEmitterGain(0, -1.0f);  // ignored
    Audio_FreeEmitter(0);
    EXPECT_FALSE(Audio_EmitterExists(0));
    // The freed slot 0 is handed out again before the unused ones, still holding its old position
    // and gain.
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    float x, y, z;
    Audio_GetEmitterPosition(0, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{10, 20, 30}));
    EXPECT_FLOAT_EQ(Audio_GetEmitterGain(0), 0.25f);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    EXPECT_EQ(Audio.emitters.size(), 16u);
    // Indices that name nothing give the defaults.
    Audio_GetEmitterVelocity(99, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 0, 0}));
    // Slot 12 lies within the 16 but was never handed out, so it answers like an index out of
    // range. The default gain is 0, the default pitch 1.
    EXPECT_FLOAT_EQ(Audio_GetEmitterGain(12), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetEmitterPitch(-1), 1.0f);
    EXPECT_EQ(Audio_GetEmitterMask(12), 1u);
}

TEST_F(AudioEmitterTest, VoicesOnAnEmitterTakeItsPitchMaskAndStopWithIt) {
    int32_t emitter = Audio_CreateEmitter();
    Audio_SetEmitterMask(emitter, 6);
    Audio_SetPitch(0, 1.5f);
    int32_t id = Audio_PlaySound(emitter, 0, 1, 1);
    ASSERT_GE(id, 200001);
    EXPECT_EQ(Audio_GetVoiceMask(id), 6u);
    Audio_SetEmitterPitch(emitter, 2.0f);
    float pitch = 0;
    alGetSourcef(Audio.sources[0], AL_PITCH, &pitch);
    // The sound's pitch times the emitter's, 1.5 * 2.0, and it reaches the playing source without
    // a tick.
    EXPECT_FLOAT_EQ(pitch, 3.0f);
    Audio_SetEmitterPosition(emitter, 5, 0, 0);
    Audio_Tick();
    float position[3];
    alGetSourcefv(Audio.sources[0], AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 5.0f);
    Audio_FreeEmitter(emitter);
    EXPECT_FALSE(Audio_IsPlaying(id));  // fading out
    // A stopped voice stays active while it fades, and the second tick ends it.
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio.voices[0]->active);
    EXPECT_EQ(Audio_PlaySound(emitter, 0, 1, 1), -1);  // inactive emitter
    EXPECT_EQ(Audio_PlaySound(77, 0, 1, 1), -1);
}

TEST_F(AudioEmitterTest, TheListenerHasOneIndexAndAFloorUnderItsGain) {
    Audio_SetMasterGain(0, -3);
    // Negative gains are held at 0, unlike an emitter's, where the old gain stays.
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.0f);
    Audio_SetMasterGain(0, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(1), 0.0f);
    EXPECT_EQ(Audio_GetListenerData(1), -1);
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);
    Audio_SetListenerPosition(0, 1, 2, 3);
    // Listener 1 does not exist, so this must leave the 1, 2, 3 of listener 0 in place.
    Audio_SetListenerPosition(1, 9, 9, 9);
    Audio_Tick();
    float position[3];
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ((std::vector<float>{position[0], position[1], position[2]}), (std::vector<float>{1, 2, 3}));
    // The top bit is set to show that the mask is kept unsigned.
    Audio_SetListenerMask(0x80000001u);
    EXPECT_EQ(Audio_GetListenerMask(), 0x80000001u);
    Audio_SetListenerMask(1);
}

TEST_F(AudioEmitterTest, UnknownFalloffModelsKeepTheModel) {
    // Model 3 is the linear one. It must still be set after the unknown 7.
    Audio_SetFalloffModel(3);
    ::testing::internal::CaptureStdout();
    Audio_SetFalloffModel(7);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Attempting to set audio falloff to unknown model\n");
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
}

}  // namespace
