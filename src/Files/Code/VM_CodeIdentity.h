#pragma once
// The names the remote debugger knows code blocks by: every block gets, on first asking, a range
// of one 32-bit counter as long as its bytecode; identity + k names the instruction at byte k.
// A sorted table maps an identity back to its block and offset. Identities stay as long as the
// block lives and are never given again.
#include <cstdint>

#include "Files/Code/VM_Buffer.h"

// The block's identity (0 when the counter ran out, or for no block).
uint32_t VM_CodeIdentityOf(const VMBuffer* block);
// The live block and byte offset an identity names; false for one that names nothing.
bool VM_FindCodeIdentity(uint32_t identity, VMBuffer** block, uint32_t* offset);
void VM_ForgetCodeIdentity(const VMBuffer* block);
