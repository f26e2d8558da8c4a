// Extension packages read from a writer-made "EXTN" chunk, prepared and called: lookups by name
// and id, the maker's own packages dropped, gaps between ids, functions for other platforms,
// library functions through the external calls, initialisation, and damaged chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Extension/Extension_Main.h"
#include "Files/Variable/ScriptValue.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// The native-call test cuts the last three characters off this path and adds .dll, so a path
// ending in .so is stored in the package under its .dll name.
const std::string kLibrary = ZORVEX_TEST_LIBRARY;

// The length of argTypes is the declared argument count, which Extension_GetArgCount gives back
// and a library call has to match.
ExtensionFunctionSpec Function(const char* name, int32_t id, std::vector<int32_t> argTypes = {},
                               const char* externalName = "") {
    ExtensionFunctionSpec function;
    function.name = name;
    function.id = id;
    function.externalName = externalName;
    function.argTypes = std::move(argTypes);
    return function;
}

// The kind decides how a call is answered: in these tests 1 reaches a library, 2 has no code
// behind it and 4 belongs to another platform.
ExtensionFileSpec File(int32_t kind, std::vector<ExtensionFunctionSpec> functions, const char* fileName = "") {
    ExtensionFileSpec file;
    file.kind = kind;
    file.fileName = fileName;
    file.functions = std::move(functions);
    return file;
}

ExtensionPackageSpec Package(const char* folder, std::vector<ExtensionFileSpec> files) {
    ExtensionPackageSpec package;
    package.folderName = folder;
    package.name = folder;
    package.files = std::move(files);
    return package;
}

class ExtensionTest : public GameFileTest {
public:
    bool LoadPackages(const std::vector<ExtensionPackageSpec>& packages) {
        bool ok = Load(MakeGame(HeaderSpec{}, [&](GameFileWriter& writer) { WriteExtensions(writer, packages); }));
        return ok && Extension_Prepare();
    }

    // The call's success and its real result (-1 for another kind).
    static std::pair<bool, double> Call(int32_t id, std::vector<double> reals = {}) {
        std::vector<ScriptValue> args(reals.size());
        for (size_t i = 0; i < reals.size(); ++i) ScriptValue_SetReal(args[i], reals[i]);
        ScriptValue result{};
        bool ok = Extension_CallFunction(id, int32_t(args.size()), args.data(), result);
        // The number is copied out before the result is freed. A result of another kind gives -1,
        // which no test here expects from a call.
        double real = result.Kind() == VALUE_REAL ? result.real : -1;
        ScriptValue_Free(result);
        return {ok, real};
    }
};

// Two functions share the name ext_twice: the look-up by name gives the first, id 3, while the
// second stays reachable by its own id 7.
TEST_F(ExtensionTest, NamesAndIdsAreFoundInPackageFileAndFunctionOrder) {
    ASSERT_TRUE(LoadPackages({
        Package("First", {File(2, {Function("ext_twice", 3, {2, 2}), Function("ext_alone", 5)})}),
        Package("Second", {File(2, {Function("ext_twice", 7, {1})})}),
    }));
    EXPECT_EQ(Extension_FindFunctionId("ext_twice"), 3);
    EXPECT_EQ(Extension_FindFunctionId("ext_alone"), 5);
    EXPECT_EQ(Extension_FindFunctionId("EXT_ALONE"), -1);
    EXPECT_EQ(Extension_GetArgCount(3), 2);
    EXPECT_EQ(Extension_GetArgCount(7), 1);
    EXPECT_EQ(Extension_GetArgCount(4), -100);
    // A gap between ids, and script functions without code: true and real 0. Past the highest id: false.
    EXPECT_EQ(Call(4), std::make_pair(true, 0.0));
    EXPECT_EQ(Call(5), std::make_pair(true, 0.0));
    EXPECT_EQ(Call(8).first, false);
    EXPECT_EQ(Call(-1).first, false);
}

// With the second package gone the highest id is 1. If id 9 still counted, the call would be
// answered as a gap, with true and 0.
TEST_F(ExtensionTest, TheMakersOwnPackagesAreDropped) {
    ASSERT_TRUE(LoadPackages({
        Package("Kept", {File(2, {Function("ext_kept", 1)})}),
        Package("VornakGames", {File(2, {Function("ext_dropped", 9)})}),
    }));
    EXPECT_EQ(Extension_FindFunctionId("ext_dropped"), -1);
    EXPECT_EQ(Extension_GetArgCount(9), -100);
    EXPECT_EQ(Call(9).first, false);  // its id did not raise the highest
    EXPECT_EQ(Call(1).first, true);
}

// The highest id is 0 even when nothing is declared, so id 0 is answered like a gap and id 1 is
// already past the end.
TEST_F(ExtensionTest, WithoutPackagesOnlyIdZeroIsInTheTables) {
    ASSERT_TRUE(LoadPackages({}));
    EXPECT_EQ(Call(0), std::make_pair(true, 0.0));
    EXPECT_EQ(Call(1).first, false);
}

TEST_F(ExtensionTest, FunctionsForOtherPlatformsAnswerZeroAndLogTheirId) {
    ASSERT_TRUE(LoadPackages({Package("Mobile", {File(4, {Function("ext_mobile", 3)})})}));
    ::testing::internal::CaptureStdout();
    // Capturing starts after the load, so console holds only this call's output. The function
    // declares no arguments; the log has to show the two that were passed.
    auto result = Call(3, {1, 2});
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, std::make_pair(true, 0.0));
    EXPECT_NE(console.find("Calling ext func   3 with 2 arguments\n"), std::string::npos) << console;
}

TEST_F(ExtensionTest, LibraryFunctionsAreCalledThroughTheirExportsAndInitialised) {
    std::string dll = kLibrary.substr(0, kLibrary.size() - 3) + ".dll";
    // ext_add and its export have different names, so the sum 2 + 3.5 = 5.5 shows that the call
    // goes through externalName.
    ExtensionFileSpec library = File(1, {Function("ext_add", 0, {2, 2}, "zx_add"), Function("zx_init", 1, {}, "zx_init"),
                                          Function("ext_initialised", 2, {}, "zx_initialised"),
                                          Function("ext_wide", 3, std::vector<int32_t>(17, 2), "zx_reals16")},
                                     dll.c_str());
    library.initName = "zx_init";
    ASSERT_TRUE(LoadPackages({Package("Native", {library})}));
    EXPECT_EQ(Call(0, {2, 3.5}), std::make_pair(true, 5.5));
    EXPECT_EQ(Call(0, {2}), std::make_pair(true, 0.0));  // not the declared count
    // The count matches the declaration here, so the 0 comes from the number 17 itself and not
    // from a mismatch as in the check before.
    EXPECT_EQ(Call(3, std::vector<double>(17, 1)), std::make_pair(true, 0.0));  // 17 arguments never define
    EXPECT_TRUE(Extension_CallInitFunctions());
    // Has to follow Extension_CallInitFunctions, which runs the function named by initName; the 1
    // reports that it ran.
    EXPECT_EQ(Call(2), std::make_pair(true, 1.0));
}

TEST_F(ExtensionTest, DamagedChunksFailTheLoad) {
    // Only Load is run, without Extension_Prepare, so a refusal comes from reading the game file.
    // damage is a plain function pointer, so the lambdas passed in cannot capture.
    auto loads = [this](std::vector<ExtensionPackageSpec> packages, void (*damage)(std::vector<uint8_t>&, size_t)) {
        std::vector<uint8_t> bytes =
            MakeGame(HeaderSpec{}, [&](GameFileWriter& writer) { WriteExtensions(writer, packages); });
        size_t chunk = 0;  // the chunk's payload
        while (std::string(bytes.begin() + long(chunk), bytes.begin() + long(chunk) + 4) != "EXTN") ++chunk;
        damage(bytes, chunk + 8);
        bool ok = Load(bytes);
        FreeGameData();
        return ok;
    };
    auto none = [](std::vector<uint8_t>&, size_t) {};
    std::vector<ExtensionPackageSpec> good = {Package("P", {File(2, {Function("ext_ok", 1)})})};
    // The undamaged package has to load, or the refusals below would say nothing about the damage.
    EXPECT_TRUE(loads(good, none));
    // No byte is damaged in these two; the ids alone, one too large and one negative, make the
    // load fail.
    EXPECT_FALSE(loads({Package("P", {File(2, {Function("ext_far", 1000001)})})}, none));
    EXPECT_FALSE(loads({Package("P", {File(2, {Function("ext_below", -1)})})}, none));
    // A package count larger than the chunk.
    EXPECT_FALSE(loads(good, [](std::vector<uint8_t>& bytes, size_t payload) { bytes[payload + 3] = 0x7F; }));
    // A file count whose offsets run past the end of the file.
    EXPECT_FALSE(loads(good, [](std::vector<uint8_t>& bytes, size_t payload) {
        // The payload holds the package count, then offsets counted from the start of the file.
        // Three bytes of the first offset are enough for a file below 16 MB. The file count stands
        // 12 bytes into the package, and setting its top byte turns 1 into 0x10000001.
        size_t package = size_t(bytes[payload + 4]) | size_t(bytes[payload + 5]) << 8 | size_t(bytes[payload + 6]) << 16;
        bytes[package + 12 + 3] = 0x10;
    }));
    // A package offset outside the file.
    EXPECT_FALSE(loads(good, [](std::vector<uint8_t>& bytes, size_t payload) { bytes[payload + 7] = 0x7F; }));
}

}  // namespace
