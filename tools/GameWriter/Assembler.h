#pragma once
// A small assembler for hand-written bytecode, one instruction per line:
//
//   start:                  a label
//   push.e -3               immediate of type e          push.i 70000 / push.l 1 / push.d 1.5
//   push.b true             push.s "text"                 (the text goes to the string table)
//   push.v self.x           variable: INSTANCE.NAME, NAME[] for an array element
//   pop.v.i global.score    INSTANCE: self other all noone global globalvar local localvar,
//                           a number (object index, or an instance id from 100000), or
//                           stack (the instance code is popped)
//   call.i show_debug_message 1
//   conv.i.v  add.i.v  ret.v  exit.i  popz.v  dup.i 0  break 65535
//   b start   bt start   bf start   pushenv end   popenv start   popenv exit
//   .word 0xC00F0001        a raw word
//
// ';' starts a comment outside quotes. Names of variables, functions and strings are left as
// references for the game-file writer, which links them into the VARI and FUNC chains and the
// string table.
#include <cstdint>
#include <string>
#include <vector>

enum class AsmReferenceKind { Variable, Function, String };

struct AsmReference {
    uint32_t offset;         // byte offset of the referencing instruction's word
    AsmReferenceKind kind;
    std::string name;        // variable or function name, or the string's text
};

struct Assembly {
    std::vector<uint8_t> bytes;
    std::vector<AsmReference> references;
};

// False with *error naming the line when the source does not assemble.
bool Assemble(const std::string& source, Assembly* out, std::string* error);
