// What the audio engine plays, captured by OpenAL Soft's wave device into a WAV file and
// measured with sox: lengths, levels, pitch, balance, looping and streaming.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "Files/Sound/Audio_Internal.h"
#include "unit/Sound/AudioFixture.h"
#include "Win32/SaveFolders.h"

namespace {

const std::filesystem::path& CaptureFile() {
    static const std::filesystem::path file = AudioFiles::Folder() / "capture.wav";
    return file;
}

// sox's "stat" figures of the captured sound (one channel, or both mixed), by default with its
// silence at the start and end taken away.
std::map<std::string, double> Measure(int channel = 0, bool trim = true) {
    std::string remix = channel ? " remix " + std::to_string(channel) : " remix 1,2";
    std::string command = "sox " + CaptureFile().string() + " -n" + remix +
                          (trim ? " silence 1 0.002 1% reverse silence 1 0.002 1% reverse" : "") + " stat 2>&1";
    std::map<std::string, double> figures;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return figures;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        size_t colon = text.find(':');
        if (colon == std::string::npos) continue;
        std::string key = text.substr(0, colon);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        figures[key] = std::atof(text.c_str() + colon + 1);
    }
    pclose(pipe);
    return figures;
}

class AudioCaptureTest : public AudioTest {
public:
    void SetUp() override {
        AudioTest::SetUp();
        std::filesystem::path game = AudioFiles::Folder() / "capture_game";
        std::filesystem::create_directories(game);
        std::filesystem::copy_file(AudioFiles::Folder() / "short.ogg", game / "snd_music.ogg",
                                   std::filesystem::copy_options::overwrite_existing);
        SetGamePath((game / "data.win").c_str());
        // 0: 0.5 s at 440 Hz; 1: 0.2 s of Ogg streamed from its file; 2: the same from memory.
        LoadGame({Sound("snd_tone", 101, "snd_tone.wav", 0), Sound("snd_music", 100, "snd_music.ogg", -1),
                  Sound("snd_short", 102, "snd_short.ogg", 1)},
                 {AudioFiles::Bytes("tone.wav"), AudioFiles::Bytes("short.ogg")});
    }
    void TearDown() override {
        SetGamePath(nullptr);
        AudioTest::TearDown();
    }

    // Plays for seconds with the frames ticking, then closes the device so the file is complete.
    static void PlayFor(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Audio_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        SoundHardware::Quit();
    }
};

TEST_F(AudioCaptureTest, AToneKeepsItsLengthAndItsLevelFollowsTheGain) {
    Audio_PlaySimpleSound(0, 1, 0);
    PlayFor(0.9);
    std::map<std::string, double> full = Measure();
    EXPECT_NEAR(full["Length (seconds)"], 0.5, 0.03);
    EXPECT_NEAR(full["Rough   frequency"], 440, 20);
    double level = full["RMS     amplitude"];
    EXPECT_GT(level, 0.1);

    TearDown();
    SetUp();
    Audio_SetGain(0, 0.5f, 0);
    Audio_PlaySimpleSound(0, 1, 0);
    PlayFor(0.9);
    std::map<std::string, double> half = Measure();
    EXPECT_NEAR(half["Length (seconds)"], 0.5, 0.03);
    EXPECT_NEAR(half["RMS     amplitude"] / level, 0.5, 0.03);
}

TEST_F(AudioCaptureTest, PitchTwoDoublesTheFrequencyAndHalvesTheLength) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 0);
    Audio_SetPitch(id, 2.0f);
    PlayFor(0.9);
    std::map<std::string, double> figures = Measure();
    EXPECT_NEAR(figures["Rough   frequency"], 880, 40);
    EXPECT_NEAR(figures["Length (seconds)"], 0.25, 0.03);
}

TEST_F(AudioCaptureTest, AnEmitterToOneSideIsLouderOnThatSide) {
    // The listener looks along +z with +y up, so +x lies on its left.
    for (float x : {60.0f, -60.0f}) {
        int32_t emitter = Audio_CreateEmitter();
        Audio_SetEmitterPosition(emitter, x, 0, 0);
        Audio_PlaySound(emitter, 0, 0, 1);
        PlayFor(0.8);
        double left = Measure(1, false)["RMS     amplitude"];
        double right = Measure(2, false)["RMS     amplitude"];
        EXPECT_GT(left + right, 0.01) << x;
        if (x > 0) EXPECT_GT(left, 2 * right) << x;
        else EXPECT_GT(right, 2 * left) << x;
        TearDown();
        SetUp();
    }
}

TEST_F(AudioCaptureTest, ALoopingSoundPlaysUntilItIsStopped) {
    int32_t id = Audio_PlaySimpleSound(0, 1, 1);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < end) {
        Audio_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Audio_StopSound(id);
    PlayFor(0.4);
    // Stopped after 1.2 s of playing: well past two plays of the 0.5 s tone, and silent after.
    double length = Measure()["Length (seconds)"];
    EXPECT_GT(length, 1.0);
    EXPECT_LT(length, 1.5);
}

TEST_F(AudioCaptureTest, StreamedSoundsPlayWholeFromFileAndMemory) {
    for (int32_t sound : {1, 2}) {
        Audio_PlaySimpleSound(sound, 1, 0);
        PlayFor(0.8);
        std::map<std::string, double> figures = Measure();
        EXPECT_NEAR(figures["Length (seconds)"], 0.2, 0.03) << sound;
        EXPECT_NEAR(figures["Rough   frequency"], 440, 20) << sound;
        TearDown();
        SetUp();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The wave device writes what OpenAL mixes, in real time, into the capture file.
    std::filesystem::path config = AudioFiles::Folder() / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                          << "stereo-mode = speakers\nhrtf = false\n[wave]\nfile = " << CaptureFile().string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
