// The legacy sound engine: the list from the game file and from files, slots and their samples
// on four sources each, fades in frames, the master volume and music slots.
#include <AL/al.h>

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sound/Sound_Class.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sound/Sound_Slots.h"
#include "Platform/MemoryManager.h"
#include "unit/Sound/AudioFixture.h"
#include "Win32/SaveFolders.h"

namespace {

class LegacySoundTest : public AudioTest {
public:
    // The master volume outlives a game and one test halves it, so it goes back to 1 before the
    // base fixture tears down.
    void TearDown() override {
        Sound_FreeSlots();
        Sound_Clear();
        SoundHardware::SetMasterVolume(1.0f);
        AudioTest::TearDown();
    }

    // A game on the legacy engine with these sounds and embedded files.
    void LoadLegacyGame(const std::vector<SoundSpec>& sounds, const std::vector<std::vector<uint8_t>>& files) {
        // The file is built in memory and loaded first; Sound_Prepare comes last because it gives
        // the loaded sounds their slots, once the hardware is up and the old slots are gone. A
        // failed ASSERT leaves this helper alone, not the calling test.
        GameFileWriter writer;
        WriteGeneralHeader(writer, HeaderSpec{});
        WriteOptions(writer, OptionsSpec{});
        WriteSounds(writer, sounds);
        WriteAudioFiles(writer, files);
        ASSERT_TRUE(Load(writer.Finish()));
        ASSERT_TRUE(SoundHardware::Init(512));
        Sound_FreeSlots();
        ASSERT_TRUE(Sound_Prepare());
    }

    static SoundSpec Legacy(const char* name, int32_t kind, const char* type, const char* file, int32_t audioIndex) {
        // audioIndex picks one of the embedded files; -1 stands for a sound without embedded data.
        SoundSpec spec = Sound(name, kind, file, audioIndex);
        spec.type = type;
        return spec;
    }

    static std::string Name(int32_t index) {
        // The name is a block the caller owns, so its text is copied before the block is freed.
        char* name = Sound_GetName(index);
        std::string text = name ? name : "(none)";
        MemoryManager::Free(name);
        return text;
    }

    static ALint State(ALuint source) {
        // 0 is no OpenAL source state, so a failed query cannot pass for AL_PLAYING.
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
    static float Gain(ALuint source) {
        float gain = 0;
        alGetSourcef(source, AL_GAIN, &gain);
        return gain;
    }
};

TEST_F(LegacySoundTest, TheListComesFromTheGameFile) {
    SoundSpec empty;
    // An absent entry keeps its place in the list: snd_theme after it still has index 2.
    empty.present = false;
    SoundSpec shot = Legacy("snd_shot", 0, ".wav", "snd_shot.wav", 0);
    // 0.75 and -0.5 are exact in binary, so the float values compare exactly after widening to
    // double.
    shot.volume = 0.75f;
    shot.pan = -0.5f;
    shot.effects = 3;
    shot.preload = false;
    LoadLegacyGame({shot, empty, Legacy("snd_theme", 1, ".mp3", "theme.mp3", -1)}, {AudioFiles::Bytes("tone.wav")});
    ASSERT_EQ(Sound_Count(), 3);
    CSound* sound = Sound_Get(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->kind, 0);
    EXPECT_STREQ(sound->type, ".wav");
    EXPECT_STREQ(sound->fileName, "snd_shot.wav");
    EXPECT_DOUBLE_EQ(sound->volume, 0.75);
    EXPECT_DOUBLE_EQ(sound->pan, -0.5);
    EXPECT_EQ(sound->effects, 3);
    EXPECT_FALSE(sound->preload);
    EXPECT_EQ(sound->embeddedSize, AudioFiles::Bytes("tone.wav").size());
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_EQ(Sound_Find("snd_theme"), 2);
    // Upper and lower case differ in a lookup.
    EXPECT_EQ(Sound_Find("SND_THEME"), -1);
    EXPECT_EQ(Name(0), "snd_shot");
    // A hole in the list and an index out of range give the same text.
    EXPECT_EQ(Name(1), "<undefined>");
    EXPECT_EQ(Name(-1), "<undefined>");
    // The audio engine's table stays empty under the legacy engine.
    EXPECT_EQ(Audio_Find("snd_shot"), -1);
}

TEST_F(LegacySoundTest, SoundsAddedFromFilesReplacedAndDeleted) {
    LoadLegacyGame({}, {});
    SetGamePath((AudioFiles::Folder() / "data.win").c_str());
    EXPECT_EQ(Sound_Add("missing.wav", 0, true), -1);
    EXPECT_EQ(Sound_Count(), 1);  // the entry stays, described by nothing
    ASSERT_NE(Sound_Get(0), nullptr);
    EXPECT_EQ(Sound_Get(0)->kind, -1);
    std::string tone = "tone.wav";
    // The failed add used up index 0, so this one gets 1.
    int32_t index = Sound_Add(tone.c_str(), 0, true);
    ASSERT_EQ(index, 1);
    EXPECT_STREQ(Sound_Get(1)->type, ".wav");
    EXPECT_STREQ(Sound_Get(1)->fileName, "tone.wav");
    EXPECT_EQ(Name(1), tone);
    EXPECT_NE(Sound_SlotSample(Sound_Get(1)->GetHandle()), nullptr);
    // Replacing needs an existing entry: 0, left by the failed add, can be filled, while index 2
    // is past the end.
    EXPECT_TRUE(Sound_Replace(0, tone.c_str(), 0, false));
    EXPECT_EQ(Sound_Get(0)->kind, 0);
    EXPECT_FALSE(Sound_Replace(2, tone.c_str(), 0, false));
    EXPECT_TRUE(Sound_Delete(0));
    EXPECT_FALSE(Sound_Delete(0));
    // Deleting leaves a hole and moves nothing, so tone.wav stays at 1.
    EXPECT_EQ(Sound_Find(tone.c_str()), 1);
    SetGamePath(nullptr);
}

TEST_F(LegacySoundTest, AFifthPlayCutsOffTheFirstAndTheMasterVolumeScales) {
    LoadLegacyGame({Legacy("a", 0, ".wav", "a.wav", 0)}, {AudioFiles::Bytes("stereo.wav")});
    int32_t slot = Sound_Get(0)->GetHandle();
    SSoundBuffer* sample = Sound_SlotSample(slot);
    ASSERT_NE(sample, nullptr);
    Sound_SetMasterVolume(0.5f);
    // Each play takes the source at nextSource and moves the number on; after four plays it wraps
    // from 3 to 0.
    for (int i = 0; i < 4; ++i) Sound_Play("a.wav", slot, false);
    for (ALuint source : sample->sources) EXPECT_EQ(State(source), AL_PLAYING);
    EXPECT_EQ(sample->nextSource, 0);
    // The sample's volume of 1 times the master volume of 0.5.
    EXPECT_FLOAT_EQ(Gain(sample->sources[0]), 0.5f);
    Sound_Play("a.wav", slot, false);
    EXPECT_EQ(sample->nextSource, 1);  // the first source took the fifth play
    EXPECT_TRUE(Sound_IsPlaying("a.wav", slot));
    Sound_Stop("a.wav", slot);
    EXPECT_FALSE(Sound_IsPlaying("a.wav", slot));
}

TEST_F(LegacySoundTest, FadesRunInFramesOfTheRoomSpeed) {
    LoadLegacyGame({Legacy("a", 0, ".wav", "a.wav", 0)}, {AudioFiles::Bytes("tone.wav")});
    // Fades take their frame length from Run_Room's speed. The room belongs to this test, which
    // deletes it and clears the pointer at the end.
    Run_Room = new CRoom();
    Run_Room->speed = 60;
    int32_t slot = Sound_Get(0)->GetHandle();
    SSoundBuffer* sample = Sound_SlotSample(slot);
    ASSERT_NE(sample, nullptr);
    Sound_SetVolume(slot, 0.0f, 1000);
    EXPECT_EQ(sample->fadeFrames, 62);  // 1000 ms in frames of 1000 div 60 = 16 ms
    for (int i = 0; i < 61; ++i) Sound_TickSlots();
    // From 1 to 0 in 62 equal steps: after 61 of them one step, 1/62 or about 0.016, is left.
    EXPECT_NEAR(sample->volume, 1.0f / 62, 1e-5);
    Sound_TickSlots();
    EXPECT_NEAR(sample->volume, 0.0f, 1e-5);
    EXPECT_EQ(sample->fadeFrames, 0);
    // 1 div 16 would be 0 frames, which is raised to 1.
    Sound_SetVolume(slot, 0.5f, 1);  // a change always takes one frame
    EXPECT_EQ(sample->fadeFrames, 1);
    Sound_TickSlots();
    EXPECT_FLOAT_EQ(sample->volume, 0.5f);
    Sound_SetVolume(slot, 3.0f, 1);  // volumes are held to 0 ... 1
    Sound_TickSlots();
    EXPECT_FLOAT_EQ(sample->volume, 1.0f);
    delete Run_Room;
    Run_Room = nullptr;
}

TEST_F(LegacySoundTest, MusicAndMP3SoundsGetSlotsWithoutSamples) {
    LoadLegacyGame({Legacy("m", 3, ".wav", "m.wav", 0), Legacy("t", 1, ".mp3", "t.mp3", -1),
                    Legacy("d", 2, ".mp3", "d.mp3", -1), Legacy("s", 0, ".wav", "s.wav", -1)},
                   {AudioFiles::Bytes("tone.wav")});
    // These are kinds 3, 1 and 2 in turn. The first has embedded data and still gets no sample, so
    // the kind decides, not the data.
    for (int32_t i = 0; i < 3; ++i) {
        int32_t slot = Sound_Get(i)->GetHandle();
        EXPECT_GE(slot, 0) << i;
        EXPECT_EQ(Sound_SlotSample(slot), nullptr) << i;
    }
    // A sampled sound without data gets no slot.
    EXPECT_EQ(Sound_Get(3)->GetHandle(), -1);
    EXPECT_FALSE(Sound_IsPlaying("s.wav", -1));
}

TEST_F(LegacySoundTest, NothingPlaysUnderNoAudio) {
    LoadLegacyGame({Legacy("a", 0, ".wav", "a.wav", 0)}, {AudioFiles::Bytes("tone.wav")});
    int32_t slot = Sound_Get(0)->GetHandle();
    // The switch is on during the play alone, so the check below shows that nothing was started,
    // not that the query was silenced.
    Switches.noAudio = true;
    Sound_Play("a.wav", slot, false);
    Switches.noAudio = false;
    EXPECT_FALSE(Sound_IsPlaying("a.wav", slot));
}

}  // namespace
