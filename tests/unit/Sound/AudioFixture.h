#pragma once
// Games with sounds made by sox and oggenc, loaded through the chunk pass and played on the
// sound device (OpenAL's null device when run headless). Audio_Tick is called by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Files/Option/Option.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "unit/Runner/GameFileFixture.h"
#include "Zorvex.h"

// Sound files made once per test program by the real tools.
class AudioFiles {
public:
    static const std::filesystem::path& Folder() {
        // Made at the first use, removed when the test program ends.
        static const struct Made {
            std::filesystem::path folder = Make();
            ~Made() {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        } made;
        return made.folder;
    }
    static std::vector<uint8_t> Bytes(const char* name) {
        std::ifstream in(Folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static std::filesystem::path Make() {
        auto folder = std::filesystem::temp_directory_path() / ("zorvex_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string f = folder.string();
        // name, sox synthesis: rate, channels, seconds; Ogg files are encoded from their WAV.
        const std::string commands[] = {
            "sox -n -r 22050 -c 1 -b 16 " + f + "/tone.wav synth 0.5 sine 440",
            "sox -n -r 8000 -c 1 -b 16 " + f + "/tone.au synth 0.25 sine 440",
            "sox -n -r 22050 -c 1 -b 16 " + f + "/short.wav synth 0.2 sine 440",
            "sox -n -r 22050 -c 2 -b 16 " + f + "/stereo.wav synth 3 sine 440 sine 660",
            "sox -n -r 22050 -c 6 -b 16 " + f + "/six.wav synth 1 sine 440",
            "oggenc -Q -o " + f + "/short.ogg " + f + "/short.wav",
            "oggenc -Q -o " + f + "/stereo.ogg " + f + "/stereo.wav",
            "oggenc -Q -o " + f + "/six.ogg " + f + "/six.wav",
        };
        for (const std::string& command : commands)
            if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        return folder;
    }
};

class AudioTest : public GameFileTest {
public:
    void SetUp() override { AudioFiles::Folder(); }
    void TearDown() override {
        SoundHardware::Quit();
        Switches.noAudio = false;
        GameFileTest::TearDown();
    }

    // A game on the audio engine with these sounds; the embedded files are given in order.
    void LoadGame(const std::vector<SoundSpec>& sounds, const std::vector<std::vector<uint8_t>>& files) {
        GameFileWriter writer;
        WriteGeneralHeader(writer, HeaderSpec{});
        OptionsSpec options;
        options.flags = kOptionAudioEngine;
        WriteOptions(writer, options);
        WriteSounds(writer, sounds);
        WriteAudioFiles(writer, files);
        ASSERT_TRUE(Load(writer.Finish()));
        StartAudio();
    }

    // The device, the engine and the prepared sounds.
    static void StartAudio() {
        ASSERT_TRUE(SoundHardware::Init(512));
        Audio_Init();
        Audio_Prepare();
    }

    static SoundSpec Sound(const char* name, int32_t kind, const char* file, int32_t audioIndex) {
        SoundSpec spec;
        spec.name = name;
        spec.kind = kind;
        spec.fileName = file;
        spec.audioIndex = audioIndex;
        return spec;
    }

    // Ticks until done() or about five seconds have passed.
    template <class Done>
    static bool TickUntil(Done done) {
        for (int i = 0; i < 500; ++i) {
            Audio_Tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};
