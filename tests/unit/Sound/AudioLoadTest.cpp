// Sound chunks and Ogg data that are damaged fail cleanly; kinds and decoding of many channels.
#include <random>

#include "Files/Base/LittleEndian.h"
#include "Win32/SaveFolders.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Ogg.h"
#include "unit/Sound/AudioFixture.h"

namespace {

using AudioLoadTest = AudioTest;

// The game file of one sound with one embedded file, and where the AUDO entry's count lies.
std::vector<uint8_t> OneSoundGame(const std::vector<uint8_t>& file, uint32_t* countAt) {
    GameFileWriter writer;
    WriteGeneralHeader(writer, HeaderSpec{});
    OptionsSpec options;
    options.flags = kOptionAudioEngine;
    WriteOptions(writer, options);
    SoundSpec sound;
    sound.fileName = "snd.wav";
    sound.audioIndex = 0;
    WriteSounds(writer, {sound});
    // This chunk is written word by word, because the caller needs the position of the count.
    writer.BeginChunk("AUDO");
    writer.U32(1);
    // The table of one offset: the entry starts right after this word, so a word at 100 holds 104.
    writer.U32(writer.Position() + 4);
    *countAt = writer.Position();
    // An entry is its byte count followed by the bytes. A test can overwrite the count to make the
    // entry claim more than it has.
    writer.U32(uint32_t(file.size()));
    writer.Bytes(file.data(), file.size());
    writer.EndChunk();
    return writer.Finish();
}

TEST_F(AudioLoadTest, KindWordsSetTheMarks) {
    struct Case {
        // 1, 99 and 100 stream from a file, 102 is compressed in memory and 103 is decompressed at
        // load. The others, even the negative one, set no mark.
        int32_t kind;
        bool streamed, compressed, decompress;
    } cases[] = {{0, false, false, false},  {1, true, true, false},    {99, true, true, false},
                 {100, true, true, false},  {101, false, false, false}, {102, false, true, false},
                 {103, false, false, true}, {104, false, false, false}, {-4, false, false, false}};
    std::vector<SoundSpec> sounds;
    // Audio index -1 names no embedded file, so the marks come from the kind alone.
    for (const Case& c : cases) sounds.push_back(Sound("s", c.kind, "s.wav", -1));
    LoadGame(sounds, {});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SAudioAsset& sound = *Audio.sounds[i];
        EXPECT_EQ(sound.streamed, cases[i].streamed) << cases[i].kind;
        EXPECT_EQ(sound.compressed, cases[i].compressed) << cases[i].kind;
        EXPECT_EQ(sound.decompressOnLoad, cases[i].decompress) << cases[i].kind;
    }
}

TEST_F(AudioLoadTest, EmptySlotsSharedEntriesAndMissingEntries) {
    SoundSpec empty;
    // An absent sound still takes its index, so "b" stays sound 2 and slot 1 is null.
    empty.present = false;
    // "a" and "b" name the same entry and "c" names entry 5, though there is just one.
    LoadGame({Sound("a", 101, "a.wav", 0), empty, Sound("b", 101, "b.wav", 0), Sound("c", 101, "c.wav", 5)},
             {AudioFiles::Bytes("tone.wav")});
    EXPECT_EQ(Audio.sounds[1], nullptr);
    EXPECT_EQ(Audio.sounds[0]->audoEntry, Audio.sounds[2]->audoEntry);
    EXPECT_EQ(Audio.sounds[3]->audoEntry, nullptr);
    EXPECT_NE(Audio.sounds[0]->buffer, 0u);
    EXPECT_EQ(Audio.sounds[3]->buffer, 0u);
    EXPECT_STREQ(Audio_GetName(1), "<undefined>");
    // A null slot answers 0 and uses up no voice id, so the next play gets 200001.
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1, 0), 0);
    EXPECT_EQ(Audio_PlaySimpleSound(3, 1, 0), 200001);  // a voice, though nothing plays
}

TEST_F(AudioLoadTest, AnEntryRunningPastTheFileStopsTheLoad) {
    uint32_t countAt;
    std::vector<uint8_t> bytes = OneSoundGame(AudioFiles::Bytes("tone.wav"), &countAt);
    // Far beyond the file's length, yet still positive as a signed number, so a check for negative
    // counts would not catch it.
    WriteU32(bytes.data() + countAt, 0x7FFFFFF0u);
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find("an audio entry's bytes run past the file"), std::string::npos);
}

TEST_F(AudioLoadTest, ASoundEntryOutsideTheFileStopsTheLoad) {
    GameFileWriter writer;
    WriteGeneralHeader(writer, HeaderSpec{});
    OptionsSpec options;
    options.flags = kOptionAudioEngine;
    WriteOptions(writer, options);
    writer.BeginChunk("SOND");
    writer.U32(1);
    // So close to the top of 32 bits that adding 256 wraps round to 0. The range check must not be
    // fooled by such a sum.
    writer.U32(0xFFFFFF00u);
    writer.EndChunk();
    std::string console;
    EXPECT_FALSE(Load(writer.Finish(), &console));
    EXPECT_NE(console.find("a sound entry lies outside the file"), std::string::npos);
}

TEST_F(AudioLoadTest, DamagedOggDataEndsItsStreamWithAMessage) {
    std::vector<uint8_t> ogg = AudioFiles::Bytes("short.ogg");
    std::vector<uint8_t> damaged(ogg.begin(), ogg.begin() + 60);  // the first page cut short
    std::vector<uint8_t> garbage(5000, 0x5A);
    // "whole" shares the garbage of "junk" but is decompressed at load, so it fails there and gets
    // no buffer. The other two are opened when they are played.
    LoadGame({Sound("cut", 102, "cut.ogg", 0), Sound("junk", 102, "junk.ogg", 1), Sound("whole", 103, "w.ogg", 1)},
             {damaged, garbage});
    EXPECT_EQ(Audio.sounds[2]->buffer, 0u);
    ::testing::internal::CaptureStdout();
    // This one is played looping, and must end all the same when its data cannot be opened.
    int32_t cut = Audio_PlaySimpleSound(0, 1, 1);
    int32_t junk = Audio_PlaySimpleSound(1, 1, 0);
    bool ended = TickUntil([&] { return !Audio_IsPlaying(cut) && !Audio_IsPlaying(junk); });
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended);
    EXPECT_NE(console.find("ov_open_callbacks error"), std::string::npos);
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(1), -1.0f);
}

TEST_F(AudioLoadTest, SixChannelsAreDecodedAsStereo) {
    // One entry serves both ways of decoding: sound 0 is decoded whole at load, sound 1 as it
    // plays.
    LoadGame({Sound("six", 103, "six.ogg", 0), Sound("six_stream", 102, "six.ogg", 0)}, {AudioFiles::Bytes("six.ogg")});
    ALuint buffer = Audio.sounds[0]->buffer;
    ASSERT_NE(buffer, 0u);
    ALint channels = 0, size = 0;
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(channels, 2);
    // 22050 samples * 2 channels * 2 bytes are 88200. Six channels left as they were would give
    // 264600.
    EXPECT_EQ(size, 22050 * 4);  // one second of 16-bit stereo
    EXPECT_NEAR(Audio_GetSoundLength(1), 1.0, 1e-6);
    EXPECT_EQ(Audio.sounds[1]->channelCount, 2);
    int32_t id = Audio_PlaySimpleSound(1, 1, 0);
    EXPECT_TRUE(TickUntil([&] { return !Audio_IsPlaying(id); }));
}

TEST_F(AudioLoadTest, StreamedSoundsPlayFromTheirFileOrNotAtAll) {
    // Lies inside the shared folder, so it is removed along with it when the test program ends.
    std::filesystem::path game = AudioFiles::Folder() / "game";
    std::filesystem::create_directories(game);
    std::filesystem::copy_file(AudioFiles::Folder() / "short.ogg", game / "music.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    // Set before the load, since streamed sounds are looked up beside the game file. data.win
    // itself is not written here; its folder is what counts.
    SetGamePath((game / "data.win").c_str());
    // Kinds 1 and 100 are both streamed. There is no lost.ogg in the folder.
    LoadGame({Sound("music", 1, "music.ogg", -1), Sound("lost", 100, "lost.ogg", -1)}, {});
    EXPECT_EQ(Audio_GetType(0), 1);
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.2, 1e-6);
    int32_t id = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(TickUntil([&] { return !Audio_IsPlaying(id); }));
    ::testing::internal::CaptureStdout();
    // The play still gives a voice id, so the missing file shows in the message and in
    // Audio_IsPlaying, not in the return value.
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1, 0), 200002);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "COggAudio::PlaySound- could not find audio file for sound lost.ogg\n");
    EXPECT_FALSE(Audio_IsPlaying(200002));
    EXPECT_FLOAT_EQ(Audio_GetSoundLength(1), -1.0f);
    // The path outlives the fixture, so it is cleared for the tests that follow.
    SetGamePath(nullptr);
}

TEST(OggGroups, ChannelsAreSpreadOverFourGroups) {
    COggAudio ogg;
    struct Case {
        // The channels are divided by four and rounded up: 10 gives 3 a group and 12 in total, 2
        // gives 1 a group and 4 in total.
        int32_t channels, total;
    } cases[] = {{128, 128}, {10, 12}, {2, 4}};
    for (const Case& c : cases) {
        // The same object is regrouped for each case, so no total may carry over from the last
        // one.
        ogg.CreateGroups(4, c.channels);
        EXPECT_EQ(ogg.ChannelTotal(), c.total) << c.channels;
        EXPECT_EQ(ogg.GroupCount(), 4);
        EXPECT_EQ(ogg.GetChannel(5), nullptr);  // no group has started
    }
}

}  // namespace

namespace {

using AudioStreamTest = AudioTest;

TEST_F(AudioStreamTest, ALongStreamMovesOnThroughItsBuffersAndSeeks) {
    // Three seconds of stereo at 22,050 Hz: eight blocks of 32,768 bytes and a part.
    LoadGame({Sound("long", 102, "long.ogg", 0)}, {AudioFiles::Bytes("stereo.ogg")});
    EXPECT_NEAR(Audio_GetSoundLength(0), 3.0, 1e-6);
    int32_t id = Audio_PlaySimpleSound(0, 1, 0);
    // A block of 32,768 bytes at 4 bytes a sample pair lasts about 0.37 s, so 0.8 s lies past two
    // whole blocks and the count of played buffers must have moved.
    ASSERT_TRUE(TickUntil([&] { return Audio_GetTrackPos(id) > 0.8f; }));
    EXPECT_GT(OggAudio.GetChannel(0)->buffersPlayed.load(), 0);
    Audio_SetTrackPos(id, 2.5f);
    // Polled rather than read once, so the stream has time to take up the new position.
    ASSERT_TRUE(TickUntil([&] { return Audio_GetTrackPos(id) >= 2.5f; }));
    EXPECT_LE(Audio_GetTrackPos(id), 3.0f);
    // Half a second is left after the seek, well within the five seconds TickUntil allows.
    EXPECT_TRUE(TickUntil([&] { return !Audio_IsPlaying(id); }));
}

}  // namespace

namespace {

using AudioDamagedFileTest = AudioTest;

TEST_F(AudioDamagedFileTest, DamagedSampledFilesGetNoBuffer) {
    std::vector<uint8_t> wav = AudioFiles::Bytes("tone.wav");
    // The RIFF header takes 12 bytes and the format chunk's header 8, so 30 bytes end in the
    // middle of the format data.
    std::vector<uint8_t> cut(wav.begin(), wav.begin() + 30);
    std::vector<uint8_t> longData = wav;
    // Offset 40 is 12 for RIFF, 8 + 16 for the format chunk and 4 for the name "data".
    WriteU32(longData.data() + 40, 0x7FFFFFF0u);  // the data chunk claims more than the file holds
    std::vector<uint8_t> longFormat = wav;
    // Offset 16 is 12 for RIFF and 4 for the name "fmt ".
    WriteU32(longFormat.data() + 16, 0x7FFFFFF0u);  // so does the format chunk
    std::vector<uint8_t> noise(3000, 0xA5);
    LoadGame({Sound("cut", 101, "cut.wav", 0), Sound("data", 101, "data.wav", 1), Sound("fmt", 101, "fmt.wav", 2),
              Sound("noise", 101, "noise.wav", 3)},
             {cut, longData, longFormat, noise});
    for (int32_t i = 0; i < 4; ++i) {
        // The sounds themselves exist, so the id is not checked, just that nothing plays under it.
        int32_t id = Audio_PlaySimpleSound(i, 1, 0);
        EXPECT_FALSE(Audio_IsPlaying(id)) << i;
    }
}

}  // namespace

namespace {

// Ogg data with bytes changed or cut short opens and reads without leaving its bytes.
TEST(OggStream, DamagedDataReadsWithinItsBytes) {
    std::vector<uint8_t> whole = AudioFiles::Bytes("six.ogg");
    ASSERT_FALSE(whole.empty());
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(31);
    std::vector<uint8_t> out(kOggBlockBytes);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> data = whole;
        // One to eight bytes are overwritten: a draw of 15 gives 1 + 7 = 8.
        for (int changes = 1 + int(random() % 8); changes > 0; --changes)
            data[random() % data.size()] = uint8_t(random());
        // Every third round is also cut to a random shorter length, which may be 0.
        if (round % 3 == 0) data.resize(random() % data.size());
        COggStream stream;
        // A refusal to open is a good outcome for damaged data.
        if (stream.OpenMemory(data.data(), uint32_t(data.size())) != 0) continue;
        // Stops at the end or at an error, and after 100 blocks at the latest, so damage cannot
        // keep the loop running.
        for (int reads = 0; reads < 100 && stream.Read(out.data(), int32_t(out.size())) > 0; ++reads) {}
        // The seeks and the last read also run on a stream that has ended or failed. Their results
        // are not checked, since the test is about staying within the bytes.
        stream.TimeSeek(250);
        stream.RawSeekStart();
        stream.Read(out.data(), int32_t(out.size()));
    }
}

}  // namespace
