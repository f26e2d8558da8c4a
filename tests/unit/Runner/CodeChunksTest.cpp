/*
 * Assembles small programs, packs them into a game file and checks how loading ties their variable
 * and function references to the runner's own indexes. In the file, the references to one variable
 * form a chain: a record gives the name, the count and the first instruction, and each operand
 * holds the distance to the next reference. Loading walks the chain and writes the real index over
 * each distance, so the tests read the patched operands or list them with VM_Disassemble. Later
 * tests bend single words of a good file and expect Load to fail with a fitting message. The
 * programs are loaded and listed but not run.
 */
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Load.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

void NoOp(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue*) {}

// The function table is shared by the tests in the process, so an existing entry is used as it is.
// NoOp suffices, because these tests need the name to resolve and do not call it.
int32_t EnsureBuiltin(const char* name) {
    int32_t index;
    if (!Function_Find(name, &index)) {
        Function_Register(name, NoOp, 1);
        Function_Find(name, &index);
    }
    return index;
}

// A failed assembly is reported with its message, but the test goes on with whatever code came
// out.
Assembly Asm(const std::string& source) {
    Assembly code;
    std::string error;
    EXPECT_TRUE(Assemble(source, &code, &error)) << error;
    return code;
}

// Mixes instructions of 4, 8 and 12 bytes with a backward and a forward branch, so a wrong size
// anywhere shifts the offsets in the listing. It uses score twice, which gives a chain of two.
const char* kProgram = R"(
start:
    push.v self.score
    push.e 5
    add.e.v
    pop.v.v self.score
    push.s "hello"        ; a string constant
    conv.s.v
    call.i show_debug_message 1
    popz.v
    push.v global.lives[]
    push.d 1.5
    push.l 123
    push.b true
    bf start
    b end
end:
    exit.i
)";

// The code is written first, because the variable records name places inside it.
std::vector<uint8_t> MakeCodeGame(const std::vector<std::pair<std::string, Assembly>>& entries) {
    return GameFileTest::MakeGame({}, [&](GameFileWriter& w) {
        w.WriteCode(entries);
        w.WriteVariables();
        w.WriteFunctions();
    });
}

TEST_F(GameFileTest, HandAssembledProgramIsBoundAndListed) {
    int32_t builtin = EnsureBuiltin("show_debug_message");
    ASSERT_TRUE(Load(MakeCodeGame({{"zxs_Script_main", Asm(kProgram)}})));
    ASSERT_TRUE(g_GameFile.hasCode);
    const char* name;
    uint8_t* code;
    uint32_t length;
    ASSERT_TRUE(Code_GetEntry(0, &name, &code, &length));
    EXPECT_STREQ(name, "zxs_Script_main");
    // The push.d and push.l lines take 12 bytes each. Six others with an operand word take 8, and
    // the remaining seven take 4: 24 + 48 + 28 = 100.
    ASSERT_EQ(length, 100u);

    int32_t score = Variable_GetId("score");
    // An operand follows its instruction word. The push at 0 has it at 4, the pop at 16 has it at
    // 20, the call at 36 has it at 40 and the push at 48 has it at 52. Binding fills in the id and
    // keeps the upper bits, which differ between plain and array access.
    EXPECT_EQ(ReadU32(code + 4), 0xA0000000u | uint32_t(score));    // plain, instance in the word
    EXPECT_EQ(ReadU32(code + 20), 0xA0000000u | uint32_t(score));
    EXPECT_EQ(ReadU32(code + 40), uint32_t(builtin));
    EXPECT_EQ(ReadU32(code + 52), 0x20000000u | uint32_t(Variable_GetId("lives")));  // array element

    // The names are looked up from the bound ids, so a wrong id would show up here as a wrong
    // name.
    EXPECT_EQ(VM_Disassemble(code, length, VM_RunnerNames),
              "000000  push.v $score$\n"
              "000008  push.e 5\n"
              "00000c  add.e.v\n"
              "000010  pop.v.v $score$\n"
              "000018  push.s \"hello\"\n"
              "000020  conv.s.v\n"
              "000024  call.i show_debug_message(1)\n"
              "00002c  popz.v\n"
              "000030  push.v $lives$\n"
              "000038  push.d 1.500000\n"
              "000044  push.l 123\n"
              "000050  push.b true\n"
              "000058  bf 0x00000000\n"
              "00005c  b 0x00000060\n"
              "000060  exit.i\n");
}

TEST(Bytecode, DecodesWordFieldsAndRejectsInstructionsPastTheEnd) {
    // The low 16 bits are read as a signed number: FFFF gives -1 and 7FFF gives the largest value,
    // 32767.
    EXPECT_EQ(VM_LowHalf(0xC00FFFFFu), -1);
    EXPECT_EQ(VM_LowHalf(0xC00F7FFFu), 32767);
    EXPECT_EQ(VM_BranchOffset(VM_MakeBranch(VMOp_B, -1)), -1);
    EXPECT_EQ(VM_BranchOffset(VM_MakeBranch(VMOp_B, 0)), 0);

    Assembly code = Asm("push.d 2.5\nb here\nhere: popenv exit\nbreak 65535\n.word 0x01000000\npush.e -2");
    VMInstruction first;
    ASSERT_TRUE(VM_DecodeInstruction(code.bytes.data(), uint32_t(code.bytes.size()), 0, &first));
    EXPECT_EQ(first.size, 12u);
    // push.d needs 12 bytes, its own word and an 8-byte number, so a length of 8 must be refused.
    EXPECT_FALSE(VM_DecodeInstruction(code.bytes.data(), 8, 0, &first));  // operand cut off
    EXPECT_FALSE(VM_DecodeInstruction(code.bytes.data(), 16, 2, &first)); // not on a word
    EXPECT_EQ(VM_Disassemble(code.bytes.data(), uint32_t(code.bytes.size()), {}),
              "000000  push.d 2.500000\n"
              "00000c  b 0x00000010\n"
              "000010  popenv exit\n"
              "000014  break 65535\n"
              "000018  unknown\n"
              "00001c  push.e -2\n");
    // With 10 of the 12 bytes present the listing ends in a message instead of reading past the
    // end.
    EXPECT_EQ(VM_Disassemble(code.bytes.data(), 10, {}),
              "000000  <instruction runs past the end of the code>\n");
}

TEST_F(GameFileTest, ChainsRunAcrossEntriesAndManyInstructions) {
    EnsureBuiltin("show_debug_message");
    std::string many;
    // Each round refers to hp twice, so entries a and c hold 400 references each and b holds one.
    // All 801 belong to one variable, and its chain has to cross from entry to entry.
    for (int i = 0; i < 200; ++i) many += "push.v self.hp\npush.v other.hp\ncall.i show_debug_message 1\n";
    ASSERT_TRUE(Load(MakeCodeGame({{"a", Asm(many)}, {"b", Asm("push.v self.hp\nret.v")}, {"c", Asm(many)}})));
    int32_t hp = Variable_GetId("hp");
    for (int entry = 0; entry < 3; ++entry) {
        const char* name;
        uint8_t* code;
        uint32_t length;
        ASSERT_TRUE(Code_GetEntry(entry, &name, &code, &length));
        VMInstruction in;
        for (uint32_t pc = 0; VM_DecodeInstruction(code, length, pc, &in); pc += in.size) {
            if (VM_Opcode(in.word) == VMOp_Push) {
                // The mask leaves the id alone, since the upper bits are not part of it. An
                // operand that was missed would still hold a distance.
                ASSERT_EQ(ReadU32(in.operand) & kVarRefIdMask, uint32_t(hp));
            }
        }
    }
}

TEST_F(GameFileTest, FunctionReferenceToAScriptGetsItsScriptIndex) {
    char* names[] = {const_cast<char*>("scr_a"), const_cast<char*>("scr_move")};
    // The script list is replaced by one on the stack and put back before the first assertion. A
    // failing ASSERT leaves the function at once, and the global would then point to a dead array.
    ScriptList saved = Scripts;
    Scripts = {2, names, nullptr};
    bool loaded = Load(MakeCodeGame({{"a", Asm("call.i scr_move 0\ncall.i scr_move 0")}}));
    Scripts = saved;
    ASSERT_TRUE(loaded);
    const char* name;
    uint8_t* code;
    uint32_t length;
    ASSERT_TRUE(Code_GetEntry(0, &name, &code, &length));
    // scr_move is the second script, index 1. Script references get that index on top of
    // FUNCTION_SCRIPT_BASE, which tells them apart from built-in functions. Both calls, 8 bytes
    // each, are checked.
    EXPECT_EQ(ReadU32(code + 4), uint32_t(FUNCTION_SCRIPT_BASE + 1));
    EXPECT_EQ(ReadU32(code + 12), uint32_t(FUNCTION_SCRIPT_BASE + 1));
}

// The first VARI record of a file, and where its references stand.
struct Chain {
    // File offset of the record, which has three words: the name at +0, the reference count at +4
    // and the first reference at +8.
    uint32_t record;
    // File offset of the first referring instruction. Its operand is 4 bytes further on.
    uint32_t first;
};
// Walks the chunks behind the outer header until VARI. The record starts after the 8-byte chunk
// header, so its third word is at + 16. Without such a chunk both offsets are 0.
Chain FirstVariable(const std::vector<uint8_t>& bytes) {
    for (uint32_t at = 8; at + 8 <= bytes.size(); at += 8 + ReadU32(bytes.data() + at + 4))
        if (std::memcmp(bytes.data() + at, "VARI", 4) == 0) return {at + 8, ReadU32(bytes.data() + at + 16)};
    return {0, 0};
}

TEST_F(GameFileTest, VariableChainStepsBackwardWithANegativeDistance) {
    std::vector<uint8_t> bytes = MakeCodeGame({{"a", Asm("push.v self.x\npush.v self.x")}});
    Chain chain = FirstVariable(bytes);
    // Start at the second reference and step 8 bytes back to the first.
    WriteU32(bytes.data() + chain.record + 8, chain.first + 8);
    // The second instruction starts at first + 8 and its operand at first + 12. The distance -8 is
    // cut to the bits below the upper flags, so the loader has to extend its sign again to get
    // back to the first reference.
    WriteU32(bytes.data() + chain.first + 12, 0xA0000000u | (uint32_t(-8) & kVarRefIdMask));
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(ReadU32(g_GameFile.image.Base() + chain.first + 4), 0xA0000000u | uint32_t(Variable_GetId("x")));
}

TEST_F(GameFileTest, VariableRecordWithoutReferencesOnlyCreatesTheVariable) {
    std::vector<uint8_t> bytes = MakeCodeGame({{"a", Asm("push.v self.never_read_before")}});
    WriteU32(bytes.data() + FirstVariable(bytes).record + 4, 0);
    // The operand left as it was names variable 0, which must exist for the code to load.
    if (!Variable_GetBuiltIn(0)) Variable_AddBuiltIn("x", nullptr, nullptr);
    // The name must be unknown before the load, or the next check would not show that the record
    // created it.
    ASSERT_EQ(Variable_FindUser("never_read_before"), -1);
    ASSERT_TRUE(Load(bytes));
    EXPECT_GE(Variable_FindUser("never_read_before"), 100000);
    // With a count of 0 nothing is patched: the operand keeps its upper bits and an id of 0.
    EXPECT_EQ(ReadU32(g_GameFile.image.Base() + FirstVariable(bytes).first + 4), 0xA0000000u);
}

struct ChainDamage {
    const char* name;
    // Gets the good file and the offsets of its first variable record, and changes it in place.
    void (*damage)(std::vector<uint8_t>& bytes, const Chain& chain);
    // A part of the console text that must appear. It ties the failure to the intended check
    // instead of just any error.
    const char* message;
};

class DamagedChain : public GameFileTest, public ::testing::WithParamInterface<ChainDamage> {};

TEST_P(DamagedChain, IsRejected) {
    // The push.e gives the code a 4-byte instruction right before the first reference, which one
    // case points the chain at. Three references leave a middle for the chain to break in.
    std::vector<uint8_t> bytes = MakeCodeGame({{"a", Asm("push.e 1\npush.v self.y\npush.v self.y\npush.v self.y")}});
    GetParam().damage(bytes, FirstVariable(bytes));
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find(GetParam().message), std::string::npos) << console;
}

// Each case changes one link or field. A distance of 0 leads a reference back to itself, which is
// the loop. 0xFFFFFF00 is the offset 4294967040 in the first message and lies far past the file.
const ChainDamage kChainDamages[] = {
    {"FirstPastTheFile", [](auto& b, const Chain& c) { WriteU32(b.data() + c.record + 8, 0xFFFFFF00); },
     "chunk VARI, offset 4294967040: a reference chain leaves the code"},
    {"DistanceOutOfTheCode", [](auto& b, const Chain& c) { WriteU32(b.data() + c.first + 4, 0xA0000000u | 0x0FFFFF00); },
     "a reference chain leaves the code"},
    {"Loops", [](auto& b, const Chain& c) { WriteU32(b.data() + c.first + 4, 0xA0000000u); },
     "a reference chain loops"},
    {"PointsAtAnotherInstruction", [](auto& b, const Chain& c) { WriteU32(b.data() + c.record + 8, c.first - 4); },
     "a variable reference is not a variable access"},
    {"CountBeyondTheChain", [](auto& b, const Chain& c) { WriteU32(b.data() + c.record + 4, 1000000); },
     "chunk VARI"},
    {"RecordCutShort",
     [](auto& b, const Chain& c) {
         // Four bytes of record, then an empty chunk where the rest stood.
         WriteU32(b.data() + c.record - 4, 4);
         // The shortened record of 4 bytes and this empty chunk's 8-byte header fill the 12 bytes
         // of the old record, so the chunks that follow are still found and the cut record is the
         // one thing wrong.
         std::memcpy(b.data() + c.record + 4, "DAFL", 4);
         WriteU32(b.data() + c.record + 8, 0);
     },
     "a record is cut short"},
    {"NameOutsideTheFile", [](auto& b, const Chain& c) { WriteU32(b.data() + c.record, 0x7FFFFFFF); },
     "a record's name lies outside the file"},
};

// Uses the case's name as the test's suffix, so it has to consist of characters that are valid in
// a test name.
INSTANTIATE_TEST_SUITE_P(Table, DamagedChain, ::testing::ValuesIn(kChainDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The loader reports the name and fails; the start-up, not the loader, ends the process.
TEST_F(GameFileTest, UnknownFunctionNameFailsTheLoad) {
    Code_ShowErrors = false;
    std::vector<uint8_t> bytes = MakeCodeGame({{"a", Asm("call.i no_such_function_here 0")}});
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    // Two messages are expected: one with the missing name and one with the reason why the load as
    // a whole failed.
    EXPECT_NE(console.find("Unable to find function no_such_function_here"), std::string::npos) << console;
    EXPECT_NE(console.find("a name does not resolve"), std::string::npos) << console;
}

}  // namespace
