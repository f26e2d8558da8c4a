// The sound_*, cd_* and MCI_command built-ins called as compiled code calls them.
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Option/Option.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Class.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sound/Sound_Slots.h"
#include "Win32/SaveFolders.h"
#include "unit/Function/FunctionFixture.h"
#include "unit/Sound/AudioFixture.h"

namespace {

class LegacyBuiltinsTest : public BuiltinTest {
public:
    LegacyBuiltinsTest() : BuiltinTest({InitDSFunctions, InitSoundFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        ASSERT_TRUE(SoundHardware::Init(256));
        // Emptying both the slots and the list makes the sound added below number 0, the index the
        // tests pass.
        Sound_FreeSlots();
        Sound_Clear();
        // Files are added from the game's folder.
        SetGamePath((AudioFiles::Folder() / "data.win").c_str());
        ASSERT_EQ(Sound_Add("tone.wav", 0, false), 0);
    }
    void TearDown() override {
        // Slots go before SoundHardware quits, because their samples hold OpenAL sources.
        // AudioEngineOn is put back here, since one test turns it on and leaves it so.
        Sound_FreeSlots();
        Sound_Clear();
        SetGamePath(nullptr);
        SoundHardware::Quit();
        AudioEngineOn = false;
        BuiltinTest::TearDown();
    }
};

TEST_F(LegacyBuiltinsTest, SoundsPlayStopAndFade) {
    RealOf("sound_play", {0});
    EXPECT_EQ(RealOf("sound_isplaying", {0}), 1);
    RealOf("sound_stop", {0});
    EXPECT_EQ(RealOf("sound_isplaying", {0}), 0);
    // A looping sound cannot end by itself, so the silence below comes from sound_stop_all.
    RealOf("sound_loop", {0});
    RealOf("sound_stop_all", {});
    EXPECT_EQ(RealOf("sound_isplaying", {0}), 0);
    RealOf("sound_volume", {0, 0.5});
    EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 0.5);
    // The fade acts on the slot's sample. At 30 frames a second a frame is 1000 div 30 = 33 ms, so
    // 1000 ms take 1000 div 33 = 30 frames.
    RealOf("sound_fade", {0, 0.25, 1000});
    EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 0.5);  // a fade leaves the stored volume
    EXPECT_EQ(Sound_SlotSample(Sound_Get(0)->GetHandle())->fadeFrames, 30);  // no room: 30 a second
}

TEST_F(LegacyBuiltinsTest, MissingSoundsAreReportedAndTheAudioEngineSilencesTheFamily) {
    std::string console = Console([&] { RealOf("sound_play", {7}); });
    EXPECT_NE(console.find("Sound does not exist."), std::string::npos);
    // Asking about a missing sound answers 0 without a message, unlike playing it.
    console = Console([&] { EXPECT_EQ(RealOf("sound_isplaying", {7}), 0); });
    EXPECT_EQ(console.find("Sound does not exist."), std::string::npos);
    AudioEngineOn = true;
    console = Console([&] { RealOf("sound_play", {7}); });
    EXPECT_EQ(console.find("Sound does not exist."), std::string::npos);
    // This built-in checks its sound even while AudioEngineOn is set.
    console = Console([&] { RealOf("sound_3d_set_sound_cone", {7, 0, 0, 0, 0, 0, 0}); });
    EXPECT_NE(console.find("Sound does not exist."), std::string::npos);
    RealOf("sound_play", {0});
    // The slot is asked directly, so the result does not hang on what sound_isplaying answers
    // while AudioEngineOn is set.
    EXPECT_FALSE(Sound_IsPlaying(Sound_Get(0)->fileName, Sound_Get(0)->GetHandle()));
}

TEST_F(LegacyBuiltinsTest, CDWithoutADiscAndMCICommand) {
    EXPECT_EQ(RealOf("cd_present", {}), 0);
    EXPECT_EQ(RealOf("cd_number", {}), 0);
    EXPECT_EQ(RealOf("cd_track_length", {1}), 0);
    RealOf("cd_play", {1, 3});
    EXPECT_EQ(RealOf("cd_playing", {}), 0);
    EXPECT_EQ(Text("MCI_command", {Str("status cdaudio media present")}), "false");
    EXPECT_EQ(Text("MCI_command", {Str("status cdaudio mode")}), "not ready");
    // A number in place of the command and a command outside the set both give an empty text.
    EXPECT_EQ(Text("MCI_command", {Num(5)}), "");
    EXPECT_EQ(Text("MCI_command", {Str("format c:")}), "");
}

}  // namespace
