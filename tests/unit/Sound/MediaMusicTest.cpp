// Media-control strings in and replies out, and the legacy engine's music on top of them: an MP3
// made by lame plays on the layer's own thread.
#include <cstring>
#include <string>

#include "Files/Sound/SoundHardware_Music.h"
#include "Files/Sound/Sound_Slots.h"
#include "Host/Media/MediaControl.h"
#include "unit/Sound/AudioFixture.h"

namespace {

class MediaMusicTest : public AudioTest {
public:
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(SoundHardware::Init(256));
    }

    static uint32_t Send(const std::string& command, std::string* reply = nullptr) {
        // Filled with x and no terminator, so an empty reply in a test shows that the layer wrote
        // the end of the text itself, even for a failed command.
        char text[64];
        std::memset(text, 'x', sizeof text);
        uint32_t error = Media_SendString(command.c_str(), text, sizeof text);
        if (reply) *reply = text;
        return error;
    }
    static std::string Mode(const char* alias) {
        std::string reply;
        Send(std::string("status ") + alias + " mode", &reply);
        return reply;
    }
    static std::string Theme() { return (AudioFiles::Folder() / "theme.mp3").string(); }

    // Waits up to three seconds for the mode.
    static bool WaitForMode(const char* alias, const char* mode) {
        // Playing runs on another thread, so the mode is polled: 300 tries, 10 ms apart.
        for (int i = 0; i < 300; ++i) {
            if (Mode(alias) == mode) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(MediaMusicTest, AnAliasOpensPlaysStopsAndCloses) {
    // The path is quoted because it may hold spaces; the later commands name the music by its
    // alias.
    ASSERT_EQ(Send("open \"" + Theme() + "\" type mpegvideo alias Song"), MEDIA_OK);
    EXPECT_EQ(Send("set Song time format milliseconds"), MEDIA_OK);
    EXPECT_EQ(Send("set Song seek exactly on"), MEDIA_OK);
    EXPECT_EQ(Mode("Song"), "stopped");
    EXPECT_EQ(Send("play Song repeat"), MEDIA_OK);
    EXPECT_EQ(Mode("Song"), "playing");
    EXPECT_EQ(Send("setaudio Song volume to 500"), MEDIA_OK);
    EXPECT_EQ(Send("seek Song to start"), MEDIA_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Mode("Song"), "playing");  // repeating past the end of the one-second file
    EXPECT_EQ(Send("stop Song"), MEDIA_OK);
    EXPECT_EQ(Mode("Song"), "stopped");
    EXPECT_EQ(Send("close Song"), MEDIA_OK);
    // Closing forgets the alias, while stopping, above, keeps it.
    EXPECT_EQ(Send("status Song mode"), MEDIA_ERROR_BAD_ALIAS);
}

TEST_F(MediaMusicTest, MusicEndsByItself) {
    ASSERT_EQ(Send("open \"" + Theme() + "\" type mpegvideo alias Once"), MEDIA_OK);
    EXPECT_EQ(Send("play Once"), MEDIA_OK);
    // Music that has ended stays open: its alias still answers and has to be closed.
    EXPECT_TRUE(WaitForMode("Once", "stopped"));
    EXPECT_EQ(Send("close Once"), MEDIA_OK);
}

TEST_F(MediaMusicTest, CommandsOutsideTheSetFailWithAText) {
    // The second case lacks the closing quote, and the third names a type other than mpegvideo.
    // The last is a well-formed command that fails for want of a disc.
    struct Case {
        std::string command;
        uint32_t error;
    } cases[] = {
        {"open \"/no/such/file.mp3\" type mpegvideo alias X", MEDIA_ERROR_OPEN_FAILED},
        {"open \"" + Theme() + " type mpegvideo alias X", MEDIA_ERROR_UNKNOWN_COMMAND},
        {"open \"" + Theme() + "\" type waveaudio alias X", MEDIA_ERROR_UNKNOWN_COMMAND},
        {"play Nobody", MEDIA_ERROR_BAD_ALIAS},
        {"format c:", MEDIA_ERROR_UNKNOWN_COMMAND},
        {"", MEDIA_ERROR_UNKNOWN_COMMAND},
        {"play cdaudio", MEDIA_ERROR_NO_DISC},
    };
    for (const Case& c : cases) {
        std::string reply;
        EXPECT_EQ(Send(c.command, &reply), c.error) << c.command;
        EXPECT_EQ(reply, "") << c.command;
        // The zeroed buffer makes a missing error text show as length 0.
        char text[128] = {};
        Media_ErrorText(c.error, text, sizeof text);
        EXPECT_GT(std::strlen(text), 0u) << c.command;
    }
    ASSERT_EQ(Send("open \"" + Theme() + "\" type mpegvideo alias Twice"), MEDIA_OK);
    EXPECT_EQ(Send("open \"" + Theme() + "\" type mpegvideo alias Twice"), MEDIA_ERROR_ALIAS_IN_USE);
    // Alias and verb are known here, so the word in place of a number is what fails.
    EXPECT_EQ(Send("setaudio Twice volume to loud"), MEDIA_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(Send("close Twice"), MEDIA_OK);
    std::string reply;
    // Asking whether there is a disc is no error without one; the answer is in the reply.
    EXPECT_EQ(Send("status cdaudio media present", &reply), MEDIA_OK);
    EXPECT_EQ(reply, "false");
}

TEST_F(MediaMusicTest, MusicFilesTakeAliasesInTurnAndMidiPlaysTheMp3) {
    EXPECT_EQ(MCI_AliasNumber(), 0);
    SoundHardware::PlayMP3(Theme().c_str(), true);
    // The number belongs to the last alias opened and ends its name: 1 gives MediaFile1.
    EXPECT_EQ(MCI_AliasNumber(), 1);
    EXPECT_TRUE(SoundHardware::PlayingMP3());
    EXPECT_EQ(Mode("MediaFile1"), "playing");
    // A MIDI name plays the MP3 of its stem; the old music is stopped and closed first, so the
    // numbers start again.
    std::string midi = (AudioFiles::Folder() / "theme.midi").string();
    // Played without repeat, so that this music can end by itself further down.
    SoundHardware::PlayMIDI(midi.c_str(), false);
    EXPECT_EQ(MCI_AliasNumber(), 1);
    EXPECT_TRUE(SoundHardware::PlayingMP3());
    // Music that ended by itself is not closed: the next file takes the next number.
    EXPECT_TRUE(WaitForMode("MediaFile1", "stopped"));
    // MediaFile1 has ended but is still open, so its name is taken and this file becomes
    // MediaFile2.
    SoundHardware::PlayMP3(Theme().c_str(), false);
    EXPECT_EQ(MCI_AliasNumber(), 2);
    EXPECT_EQ(Mode("MediaFile1"), "stopped");
    // StopMusic brings the number back to 0, so the next file would be MediaFile1 again.
    SoundHardware::StopMusic();
    EXPECT_EQ(MCI_AliasNumber(), 0);
    EXPECT_FALSE(SoundHardware::PlayingMP3());
}

TEST_F(MediaMusicTest, NamesThatWouldAddWordsAreRefused) {
    ::testing::internal::CaptureStdout();
    // The quote would end the quoted path early and turn the rest of the name into words of the
    // open command, with a type and an alias of its own.
    SoundHardware::PlayMP3("/tmp/a\" type x alias y.mp3", false);
    // A name of 304 characters is refused for its length; it too must start no music.
    SoundHardware::PlayMP3(std::string(300, 'a').append(".mp3").c_str(), false);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("error opening mp3 file /tmp/a\""), std::string::npos);
    EXPECT_FALSE(SoundHardware::PlayingMP3());
    SoundHardware::StopMusic();
}

}  // namespace
