// The audio_* built-ins called as compiled code calls them, on the null device.
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Builds an engine with a single sound by hand, without a game file, and calls the audio_*
// functions by name with script values, so that argument conversion and checking are tested along
// with the results. SetUp opens the device before Audio_Init and then adds the sound as index 0.
// Results come back as reals, strings or ds_map indices, which is why the DS functions are
// registered beside the sound ones. The listener mask is engine state outside the fixture, so the
// test that changes it puts it back.
class AudioBuiltinsTest : public BuiltinTest {
public:
    AudioBuiltinsTest() : BuiltinTest({InitDSFunctions, InitSoundFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        AudioEngineOn = true;
        ASSERT_TRUE(SoundHardware::Init(256));
        Audio_Init();
        // One sound of a tenth of a second of silence.
        auto sound = std::make_unique<SAudioAsset>();
        sound->fileName = "snd_quiet.wav";
        static const int16_t kSilence[2205] = {};
        alGenBuffers(1, &sound->buffer);
        // The size is given in bytes: 2205 samples of 2 bytes are 4410, and at 22050 Hz they last
        // 0.1 s.
        alBufferData(sound->buffer, AL_FORMAT_MONO16, kSilence, sizeof kSilence, 22050);
        // Sounds and names are two lists matched by index, so both need an entry for sound 0 to
        // play and to have a name.
        Audio.sounds.push_back(std::move(sound));
        Audio.names.push_back("snd_quiet");
    }
    void TearDown() override {
        SoundHardware::Quit();
        AudioEngineOn = false;
        BuiltinTest::TearDown();
    }
};

TEST_F(AudioBuiltinsTest, PlaySoundChecksItsArgumentsFirst) {
    // The arguments are sound, priority and loop. The two refused calls below use up no voice id,
    // so the next accepted one gets 200002.
    EXPECT_EQ(RealOf("audio_play_sound", {0, 1, 0}), 200001);
    std::string console = Console([&] { EXPECT_EQ(Real("audio_play_sound", {Str("x"), Num(1), Num(0)}), -1); });
    EXPECT_NE(console.find("Illegal argument type"), std::string::npos);
    console = Console([&] { EXPECT_EQ(RealOf("audio_play_sound", {0, 1}), -1); });
    EXPECT_NE(console.find("Illegal argument count"), std::string::npos);
    EXPECT_EQ(RealOf("audio_play_sound", {0.5, 1, 0}), 200002);  // 0.5 rounds to 0
    // Halves go to the even neighbour. An unknown sound answers 0, while bad arguments answer -1.
    EXPECT_EQ(RealOf("audio_play_sound", {1.5, 1, 0}), 0);       // 1.5 rounds to 2: no such sound
}

TEST_F(AudioBuiltinsTest, MasksAreUnsigned) {
    double voice = RealOf("audio_play_sound", {0, 1, 1});
    // As a 32-bit word -2147483648 is 0x80000000, which has to read back as the positive
    // 2147483648.
    RealOf("audio_sound_set_listener_mask", {voice, -2147483648.0});
    EXPECT_EQ(RealOf("audio_sound_get_listener_mask", {voice}), 2147483648.0);
    // 7 names neither a sound nor a voice here, and the answer is the default mask 1.
    EXPECT_EQ(RealOf("audio_sound_get_listener_mask", {7}), 1);
    double emitter = RealOf("audio_emitter_create", {});
    // -1 sets all 32 bits, so the unsigned reading is 4294967295.
    RealOf("audio_emitter_set_listener_mask", {emitter, -1});
    EXPECT_EQ(RealOf("audio_emitter_get_listener_mask", {emitter}), 4294967295.0);
    RealOf("audio_set_listener_mask", {3});
    EXPECT_EQ(RealOf("audio_get_listener_mask", {}), 3);
    // Back to 1, the mask that the listener info test expects to find.
    RealOf("audio_set_listener_mask", {1});
}

TEST_F(AudioBuiltinsTest, NamesEmittersAndListenerQueries) {
    EXPECT_EQ(Text("audio_get_name", {Num(0)}), "snd_quiet");
    EXPECT_EQ(Text("audio_get_name", {Num(-1)}), "<undefined>");
    double emitter = RealOf("audio_emitter_create", {});
    RealOf("audio_emitter_position", {emitter, 1, 2, 3});
    RealOf("audio_emitter_velocity", {emitter, 4, 5, 6});
    // In the order of the values set above, so getter i must answer i + 1: x is 1 and vz is 6.
    const char* getters[] = {"audio_emitter_get_x", "audio_emitter_get_y", "audio_emitter_get_z",
                             "audio_emitter_get_vx", "audio_emitter_get_vy", "audio_emitter_get_vz"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(RealOf(getters[i], {emitter}), i + 1) << getters[i];
    EXPECT_EQ(RealOf("audio_emitter_exists", {emitter}), 1);
    RealOf("audio_emitter_free", {emitter});
    EXPECT_EQ(RealOf("audio_emitter_exists", {emitter}), 0);
    EXPECT_EQ(RealOf("audio_get_listener_count", {}), 1);
    EXPECT_EQ(RealOf("audio_system", {}), 1);
    RealOf("audio_master_gain", {0.25});
    // The setter takes just the gain, but the getter takes a listener index.
    EXPECT_EQ(RealOf("audio_get_master_gain", {0}), 0.25);
}

TEST_F(AudioBuiltinsTest, TheListenerIsReportedAsMaps) {
    RealOf("audio_listener_position", {1, 2, 3});
    RealOf("audio_listener_velocity", {4, 5, 6});
    RealOf("audio_listener_orientation", {7, 8, 9, 10, 11, 12});
    // The answer is the index of a new ds_map that the caller has to destroy.
    double data = RealOf("audio_listener_get_data", {0});
    ASSERT_GE(data, 0);
    EXPECT_EQ(RealOf("ds_map_size", {data}), 12);
    // Position, velocity and orientation were set to 1 to 12 in this order, so a swapped pair of
    // keys shows up as a wrong number.
    const char* keys[] = {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Real("ds_map_find_value", {Num(data), Str(keys[i])}), i + 1) << keys[i];
    RealOf("ds_map_destroy", {data});
    double info = RealOf("audio_get_listener_info", {});
    ASSERT_GE(info, 0);
    EXPECT_EQ(Text("ds_map_find_value", {Num(info), Str("name")}), "default");
    EXPECT_EQ(Real("ds_map_find_value", {Num(info), Str("mask")}), 1);
    EXPECT_EQ(Real("ds_map_find_value", {Num(info), Str("index")}), 0);
    RealOf("ds_map_destroy", {info});
    // Index 0 is the one listener; another index gives -1 and no map to destroy.
    EXPECT_EQ(RealOf("audio_listener_get_data", {1}), -1);
}

TEST_F(AudioBuiltinsTest, TheOldMusicBuiltInsOnlySayTheyAreDeprecated) {
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
    };
    const Case cases[] = {{"audio_play_music", {Num(0), Num(1)}}, {"audio_stop_music", {}},
                          {"audio_pause_music", {}},              {"audio_resume_music", {}},
                          {"audio_music_is_playing", {}},         {"audio_music_gain", {Num(0), Num(1)}}};
    for (const Case& c : cases) {
        std::string console = Console([&] { EXPECT_EQ(Call(c.name, c.args).real, 0) << c.name; });
        // Compared whole, so a second line or an argument error would fail the test.
        EXPECT_EQ(console, std::string(c.name) + " :: deprecated function\n");
    }
}

}  // namespace
