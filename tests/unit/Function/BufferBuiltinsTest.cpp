// The buffer_* built-ins as game code calls them: registration, handles, argument reports, files
// compared with bytes packed by Python's struct module and digests from md5sum and sha1sum.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/IO/Http_Request.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/Support_CRC32.h"
#include "FunctionFixture.h"
#include "unit/IO/SaveAreaFixture.h"

namespace {

// struct.pack('<BhIfd', 200, -2, 123456, 1.5, -0.25) + b'ab\0'
const std::string kRecord("\xc8\xfe\xff\x40\xe2\x01\x00\x00\x00\xc0\x3f\x00\x00\x00\x00\x00\x00\xd0\xbf\x61\x62\x00", 22);

// Joins the built-in fixture with a save area on disk, and adds helpers that write a known record
// and run a queued asynchronous request on the test's own thread.
class BufferBuiltins : public BuiltinTest, public SaveArea {
protected:
    BufferBuiltins() : BuiltinTest({InitBufferFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        CRC32_Init();
        // A global switch, put back in TearDown so that later tests see the usual setting.
        Code_ShowErrors = false;
        Open();
    }
    void TearDown() override {
        Close();
        // Drops a group that a test left open; otherwise the next test's begin would be refused as
        // a second group.
        BufferAsync_Reset();
        Buffer_FreeAll();
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    std::string Errors(const char* name, std::initializer_list<ScriptValue> args) {
        return Console([&] { Call(name, args); });
    }
    // Looks for a part of the output, so a case may give only the telling piece of a message.
    static bool Reported(const std::string& console, const char* message) {
        return console.find(message) != std::string::npos;
    }
    // The mixed record written value by value into a new grow buffer.
    double WriteRecord() {
        // Starts with one byte and grows as values arrive. With alignment 1 there is no padding: 1
        // + 2 + 4 + 4 + 8 bytes of numbers and three for "ab" with its closing zero make the 22 of
        // kRecord.
        double b = RealOf("buffer_create", {1, 1, 1});
        const std::pair<double, double> values[] = {{1, 200}, {4, -2}, {5, 123456}, {8, 1.5}, {9, -0.25}};
        for (auto [type, value] : values) EXPECT_EQ(RealOf("buffer_write", {b, type, value}), 0);
        EXPECT_EQ(Real("buffer_write", {Num(b), Num(11), Str("ab")}), 0);
        // Growing can leave spare room behind the data, so the buffer is cut to the record; the
        // saved file and the digests cover the whole size.
        Call("buffer_resize", {Num(b), Num(22)});
        return b;
    }
    // Runs the newest asynchronous record now and returns its event's status.
    double RunAsync(double id) {
        // Stands in for the thread that would normally process the request. A new request is
        // expected at the head of the pending list, and its id must be the one the built-in
        // returned.
        HTTP_REQ_CONTEXT* request = Http_PendingHead;
        EXPECT_NE(request, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the null case leaves by
        // hand.
        if (!request) return -1;
        EXPECT_EQ(request->id, id);
        request->process(request);
        EXPECT_EQ(request->state.load(), HTTP_STATE_FINISHED);
        int32_t map = -1;
        // The completion builds the event's map and passes its handle back through the last
        // argument.
        EXPECT_EQ(request->completion(request, nullptr, &map), 72);
        // Taken off the list before it is deleted, so the list keeps no pointer to freed memory.
        Http_Unlink(request);
        delete request;
        // The map belongs to this helper from here on and is deleted once the status has been
        // read.
        CDS_Map* result = DsMaps.Take(map);
        // The key string is made only for the lookup and has to be freed separately from the map.
        ScriptValue key = Str("status");
        double status = result->Find(key)->value.real;
        ScriptValue_Free(key);
        delete result;
        return status;
    }
};

TEST_F(BufferBuiltins, TheGroupRegistersInItsFixedOrder) {
    // Names are compared by position, so moving an entry fails just as a missing one does.
    const std::vector<std::pair<const char*, int32_t>> expected = {
        {"buffer_create", 3}, {"buffer_delete", 1}, {"buffer_write", 3}, {"buffer_read", 2},
        {"buffer_poke", 4}, {"buffer_peek", 3}, {"buffer_seek", 3}, {"buffer_save", 2},
        {"buffer_save_ext", 4}, {"buffer_load", 1}, {"buffer_load_ext", 3}, {"buffer_save_async", 4},
        {"buffer_load_async", 4}, {"buffer_async_group_begin", 1}, {"buffer_async_group_end", 0},
        {"buffer_copy", 5}, {"buffer_fill", 5}, {"buffer_get_size", 1}, {"buffer_tell", 1},
        {"buffer_resize", 2}, {"buffer_md5", 3}, {"buffer_sha1", 3}, {"buffer_base64_encode", 3},
        {"buffer_base64_decode", 1}, {"buffer_base64_decode_ext", 3}, {"buffer_sizeof", 1},
        {"buffer_get_address", 1}, {"buffer_get_surface", 5}, {"buffer_set_surface", 5},
    };
    // Has to stop the test on a mismatch, as the loop indexes the table by the expected size.
    ASSERT_EQ(BuiltinFunctions.count, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(BuiltinFunctions.entries[i].name, expected[i].first) << i;
        EXPECT_EQ(BuiltinFunctions.entries[i].argCount, expected[i].second) << expected[i].first;
    }
}

TEST_F(BufferBuiltins, HandlesAreReusedAndTheTableDoubles) {
    EXPECT_EQ(RealOf("buffer_create", {4, 0, 1}), 0);
    // This counts the slots of the table, not the live buffers: 32 after a single create.
    EXPECT_EQ(Buffer_Count(), 32);
    // Handles 1 to 31 fill the table, and handle 32 is the one that makes it double to 64.
    for (int i = 1; i < 33; ++i) EXPECT_EQ(RealOf("buffer_create", {4, 0, 1}), i);
    EXPECT_EQ(Buffer_Count(), 64);
    RealOf("buffer_delete", {3});
    // The freed slot 3 is taken again before any unused slot above it.
    EXPECT_EQ(RealOf("buffer_create", {4, 0, 1}), 3);
    // Type 9 behaves as fixed; 3 and 5 select their kinds.
    double b = RealOf("buffer_create", {2, 9, 1});
    EXPECT_EQ(RealOf("buffer_write", {b, 3, 1}), 0);
    // The value of type 3 took both bytes, so one more byte is refused with -2 instead of growing
    // the buffer.
    EXPECT_EQ(RealOf("buffer_write", {b, 1, 1}), -2);
    // Kind 3 answers -4 to a two-byte write into two bytes, a write that the fixed buffer above
    // accepted.
    EXPECT_EQ(RealOf("buffer_write", {RealOf("buffer_create", {2, 3, 1}), 3, 1}), -4);
    // Kind 5 accepts a four-byte value although the buffer was made with one byte.
    EXPECT_EQ(RealOf("buffer_write", {RealOf("buffer_create", {1, 5, 1}), 5, 1}), 0);
}

TEST_F(BufferBuiltins, ArgumentProblemsAreReported) {
    double b = RealOf("buffer_create", {8, 1, 1});
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
    };
    // Only b exists here, so the handles 40, 77 and -1 name nothing. The alignment must lie
    // between 1 and 1024, and a size of 0.5 counts as less than one byte. The calls with too few
    // or too many arguments check that the count is reported before anything is read.
    const Case cases[] = {
        {"buffer_create", {Num(0.5), Num(1), Num(1)}, "buffer_create: Illegal size"},
        {"buffer_create", {Num(16), Num(1), Num(0)}, "buffer_create: Illegal alignment size"},
        {"buffer_create", {Num(16), Num(1), Num(1025)}, "buffer_create: Illegal alignment size"},
        {"buffer_create", {Num(16), Num(1)}, "buffer_create: Illegal argument count"},
        {"buffer_create", {Str("16"), Num(1), Num(1)}, "buffer_create: Illegal argument type"},
        {"buffer_write", {Num(b), Num(11), Num(5)}, "Wrong zxl type for buffer type"},
        {"buffer_write", {Num(b), Num(1), Str("x")}, "Wrong zxl type for buffer type"},
        {"buffer_read", {Num(b), Num(1), Num(1)}, "Illegal argument count"},
        {"buffer_read", {Num(40), Num(1)}, "Illegal Buffer Index"},
        {"buffer_poke", {Num(b), Num(0), Num(1), Str("x")}, "Illegal argument type"},
        {"buffer_get_address", {Num(-1)}, "buffer_get_address: Illegal Buffer Index"},
        {"buffer_get_surface", {Num(b), Num(0), Num(0), Num(0)}, "Error in buffer_get_surface(): Illegal argument count"},
        {"buffer_get_surface", {Num(b), Num(12345), Num(0), Num(0), Num(0)},
         "Error in buffer_get_surface(): surface does not exist"},
        {"buffer_copy", {Num(b), Num(0), Num(1), Num(77), Num(0)}, "Illegal Source Buffer Index"},
        {"buffer_copy", {Num(b), Num(0), Num(1), Num(b), Num(0)}, "Source and Destination buffers can't be the same"},
        {"buffer_load", {Str("http://example.com/x")}, "Cannot load buffer file"},
        {"buffer_load", {Str("missing.bin")}, "Cannot load buffer file"},
        {"buffer_set_surface", {Num(b), Num(0), Num(0), Num(0), Num(0)}, "Error in buffer_set_surface(): Not yet implemented."},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] { Call(c.name, c.args); });
        EXPECT_TRUE(Reported(console, c.message)) << c.name << ": " << console;
    }
    // Beside the message the script gets a value back: -1 from create, load, get_size and write.
    EXPECT_EQ(RealOf("buffer_create", {0.5, 1, 1}), -1);
    EXPECT_EQ(Real("buffer_load", {Str("http://example.com/x")}), -1);
    EXPECT_EQ(RealOf("buffer_get_size", {99}), -1);
    EXPECT_EQ(Real("buffer_write", {Num(b), Num(11), Num(5)}), -1);
    // A digest of an unknown buffer is a null string, which Text shows as this marker.
    EXPECT_EQ(Text("buffer_md5", {Num(99), Num(0), Num(-1)}), "<null>");
    // The result keeps its pointer kind even when the handle names no buffer.
    EXPECT_EQ(Call("buffer_get_address", {Num(99)}).kind, VALUE_PTR);
    // A deleted handle reads as nothing and a delete of nothing is quiet.
    RealOf("buffer_delete", {b});
    // The read answers 0 along with the report, so a script goes on with a number.
    EXPECT_TRUE(Reported(Console([&] { EXPECT_EQ(RealOf("buffer_read", {b, 1}), 0); }), "Illegal Buffer Index"));
    EXPECT_EQ(Console([&] { RealOf("buffer_delete", {b}); }), "");
}

TEST_F(BufferBuiltins, SavedBytesDigestsAndBase64MatchTheReferenceTools) {
    double b = WriteRecord();
    Call("buffer_save", {Num(b), Str("record.bin")});
    EXPECT_EQ(Read(Save() + "record.bin"), kRecord);
    // A size of -1 means up to the end of the buffer, here all 22 bytes.
    EXPECT_EQ(Text("buffer_md5", {Num(b), Num(0), Num(-1)}), "71ddd9f16deb51e479941e23023f0fa4");
    EXPECT_EQ(Text("buffer_sha1", {Num(b), Num(0), Num(-1)}), "f92f75f8d7bd09d2b48d53ad5ea721fa26858e4c");
    EXPECT_EQ(Text("buffer_base64_encode", {Num(b), Num(0), Num(-1)}), "yP7/QOIBAAAAwD8AAAAAAADQv2FiAA==");
    // Offset 2 and size 3 select the bytes ff 40 e2, which the four sextets 63, 52, 3 and 34 spell
    // as "/0Di".
    EXPECT_EQ(Text("buffer_base64_encode", {Num(b), Num(2), Num(3)}), "/0Di");
    EXPECT_EQ(Text("buffer_md5", {Num(b), Num(2), Num(3)}), "35418e19c640b81f203f61e353f21db8");
    // Twenty plus a hundred runs past the end, so only the last two bytes, 'b' and the zero, are
    // written.
    Call("buffer_save_ext", {Num(b), Str("part.bin"), Num(20), Num(100)});
    EXPECT_EQ(Read(Save() + "part.bin"), kRecord.substr(20));
    // Loads read the save area first, then the game's files.
    double loaded = Real("buffer_load", {Str("record.bin")});
    EXPECT_EQ(RealOf("buffer_get_size", {loaded}), 22);
    // A loaded buffer is read from its start: first the unsigned byte, then the signed pair after
    // it.
    EXPECT_EQ(RealOf("buffer_read", {loaded, 1}), 200);
    EXPECT_EQ(RealOf("buffer_read", {loaded, 4}), -2);
    Write(Game() + "bundled.bin", "XYZ");
    // Three bytes placed at offset 21 need 24, so the 22-byte buffer grows and 'Z' lands at 23.
    Call("buffer_load_ext", {Num(loaded), Str("bundled.bin"), Num(21)});
    EXPECT_EQ(RealOf("buffer_get_size", {loaded}), 24);
    EXPECT_EQ(RealOf("buffer_peek", {loaded, 23, 1}), 'Z');
    // Four characters decode to three bytes.
    double decoded = Real("buffer_base64_decode", {Str("YWJj")});
    EXPECT_EQ(RealOf("buffer_get_size", {decoded}), 3);
    // The bytes are "abc" with no closing zero, and the text read then answers a number instead of
    // a string.
    EXPECT_EQ(Text("buffer_read", {Num(decoded), Num(11)}), "<real>");
    // "AA==" is a single zero byte, written over the 'b' at offset 1.
    Call("buffer_base64_decode_ext", {Num(decoded), Str("AA=="), Num(1)});
    // Read as a little-endian pair: 'a' + 0 * 256. The byte at offset 2 is checked next to show
    // that nothing past the decoded data changed.
    EXPECT_EQ(RealOf("buffer_peek", {decoded, 0, 4}), 'a');
    EXPECT_EQ(RealOf("buffer_peek", {decoded, 2, 1}), 'c');
    EXPECT_EQ(RealOf("buffer_sizeof", {9}), 8);
    EXPECT_EQ(RealOf("buffer_sizeof", {7}), 2);
}

TEST_F(BufferBuiltins, GroupsRunInCallOrderAndReportWhetherEveryFileWasDone) {
    double b = WriteRecord();
    // Outside a group each save is a request of its own, so its id comes back at once and the file
    // goes into the folder "default".
    double id = Real("buffer_save_async", {Num(b), Str("one.bin"), Num(0), Num(4)});
    EXPECT_GE(id, 0);
    EXPECT_EQ(RunAsync(id), 1);
    EXPECT_EQ(Read(Save() + "default/one.bin"), kRecord.substr(0, 4));
    // Two saves to one file: the later call's bytes win; a range is clipped to the buffer.
    Call("buffer_async_group_begin", {Str("slot")});
    // Inside a group the call only queues its file and answers -1; the id comes from the call that
    // ends the group.
    EXPECT_EQ(Real("buffer_save_async", {Num(b), Str("a.bin"), Num(0), Num(2)}), -1);
    // 999 bytes from offset 20 are clipped to two. The first save is also two bytes long, so the
    // content and not the length tells which one won.
    Call("buffer_save_async", {Num(b), Str("a.bin"), Num(20), Num(999)});
    id = Real("buffer_async_group_end", {});
    EXPECT_EQ(RunAsync(id), 1);
    EXPECT_EQ(Read(Save() + "slot/a.bin"), kRecord.substr(20));
    // Loads: one into a buffer deleted meanwhile, one of a missing file: status 0, nothing written.
    double target = RealOf("buffer_create", {2, 0, 1});
    double gone = RealOf("buffer_create", {2, 0, 1});
    Call("buffer_async_group_begin", {Str("slot")});
    Call("buffer_load_async", {Num(target), Str("a.bin"), Num(1), Num(-1)});
    Call("buffer_load_async", {Num(gone), Str("a.bin"), Num(0), Num(-1)});
    // Deleted after its load was queued but before the request runs, so the request has to cope
    // with a handle that has gone.
    RealOf("buffer_delete", {gone});
    Call("buffer_load_async", {Num(target), Str("missing.bin"), Num(0), Num(-1)});
    id = Real("buffer_async_group_end", {});
    // The first load succeeds, yet one failure in the group is enough to make the status 0.
    EXPECT_EQ(RunAsync(id), 0);
    // The file "a.bin" holds two bytes and goes in at offset 1: 1 + 2 = 3.
    EXPECT_EQ(RealOf("buffer_get_size", {target}), 3);  // a fixed buffer grows to fit
    EXPECT_EQ(RealOf("buffer_peek", {target, 1, 1}), 'b');
    // An invalid handle is refused.
    EXPECT_TRUE(Reported(Console([&] { EXPECT_EQ(Real("buffer_save_async", {Num(50), Str("x"), Num(0), Num(1)}), -1); }),
                         "Illegal Buffer Index"));
    // The refused save queued nothing, and RunAsync unlinked each request before it.
    EXPECT_EQ(Http_PendingHead, nullptr);
}

TEST_F(BufferBuiltins, HostileNumbersNeverReachOutsideTheBlock) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // NaN, infinities, values far beyond 32 bits and the limits of a signed 32-bit integer, with a
    // few ordinary numbers. Each is used in turn as offset, type, value, size and count.
    const double numbers[] = {nan, -inf, inf, -1e300, 1e300, -1, 0, 3, 4294967296.0, 2147483647.0, -2147483648.0};
    // Small blocks of several kinds and alignments, so almost any unchecked offset would fall
    // outside them.
    double buffers[] = {RealOf("buffer_create", {4, 0, 4}), RealOf("buffer_create", {4, 1, 2}),
                        RealOf("buffer_create", {5, 2, 8}), RealOf("buffer_create", {4, 3, 1}),
                        RealOf("buffer_create", {4, 5, 1})};
    double other = RealOf("buffer_create", {3, 2, 1});
    for (double b : buffers) {
        for (double n : numbers) {
            // The last entry passes the number itself as the type. Types 1, 9 and 11 are the byte,
            // double and text of the record.
            for (double type : {1.0, 9.0, 11.0, 12.0, n}) {
                RealOf("buffer_poke", {b, n, type, n});
                RealOf("buffer_peek", {b, n, type});
                RealOf("buffer_fill", {b, n, type, n, n});
                RealOf("buffer_fill", {b, 0, type, 7, n});
                RealOf("buffer_write", {b, type, n});
                // The calls in these loops compare no results; getting through them without a
                // crash is what is tested.
                Call("buffer_read", {Num(b), Num(type)});
                RealOf("buffer_sizeof", {type});
            }
            RealOf("buffer_seek", {b, 1, n});
            RealOf("buffer_seek", {b, n, n});
            RealOf("buffer_copy", {b, n, n, other, n});
            // Copies back the other way, so the odd numbers also serve as offsets on the
            // destination side.
            RealOf("buffer_copy", {other, n, 5, b, n});
            // Infinite sizes and those beyond a million become 9. NaN fails both comparisons and
            // is passed on as it is.
            Call("buffer_md5", {Num(b), Num(n), Num(std::isinf(n) || std::abs(n) > 1e6 ? 9 : n)});
            Call("buffer_sha1", {Num(b), Num(n), Num(-1)});
            Call("buffer_base64_encode", {Num(b), Num(n), Num(n)});
            Call("buffer_base64_decode_ext", {Num(b), Str("QUJDRA=="), Num(n)});
            Call("buffer_save_ext", {Num(b), Str("hostile.bin"), Num(n), Num(n)});
            // Loads the file that the line above may just have written, at the same odd offset.
            Call("buffer_load_ext", {Num(b), Str("hostile.bin"), Num(n)});
            RealOf("buffer_get_size", {b});
        }
    }
    // Large numbers change sign first, so -2147483648 arrives as 2147483648, one more than a
    // signed 32-bit integer holds. It comes last, and the size reads 0 afterwards.
    for (double n : numbers) RealOf("buffer_resize", {other, std::abs(n) > 1e6 ? -n : n});
    EXPECT_EQ(RealOf("buffer_get_size", {other}), 0);
}

TEST_F(BufferBuiltins, GroupMisuseIsAFatalError) {
    double b = RealOf("buffer_create", {4, 0, 1});
    // A case is a list of calls made in order, because each misuse depends on the group state that
    // the calls before it leave.
    struct Case {
        std::vector<std::pair<const char*, std::vector<ScriptValue>>> calls;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({{{"buffer_async_group_end", {}}}, "no matching buffer_group_begin"});
    cases.push_back({{{"buffer_async_group_begin", {Str("g")}}, {"buffer_async_group_begin", {Str("h")}}},
                     "only one buffer group at a time"});
    // The group is opened and closed with nothing queued between the two calls.
    cases.push_back({{{"buffer_async_group_begin", {Str("g")}}, {"buffer_async_group_end", {}}},
                     "no content in group to save"});
    // The first file decides that the group saves, so the load after it is the call that fails.
    cases.push_back({{{"buffer_async_group_begin", {Str("g")}},
                      {"buffer_save_async", {Num(b), Str("f"), Num(0), Num(1)}},
                      {"buffer_load_async", {Num(b), Str("f"), Num(0), Num(1)}}},
                     "mixing async save and loads in the same group"});
    for (Case& c : cases) {
        Code_QuietErrors = true;  // errors only raise the flag, as while the debugger evaluates
        // Cleared for each case, so a flag raised by the case before cannot pass for this one.
        Code_ErrorFlag = false;
        for (auto& [name, args] : c.calls) Call(name, args);
        // Only the flag is tested; the message labels a failing case in the test output.
        EXPECT_TRUE(Code_ErrorFlag) << c.message;
        // Closes the group that most cases leave open, which would otherwise make the next begin
        // fail for the wrong reason.
        BufferAsync_Reset();
    }
    // None of the failed groups put a request on the pending list.
    EXPECT_EQ(Http_PendingHead, nullptr);
}

}  // namespace
