// The ds_stack built-ins.
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Support/DS_Value.h"
#include "Files/Code/Code_Function.h"

namespace {

using Args = ScriptValue*;

// Looks up the handle argument in DsStacks for pop and top. It can give null, and both then leave
// the result alone.
CDS_Stack* Stack(const ScriptValue& arg) { return DsArg_Container(DsStacks, arg); }

// The handle is truncated here, unlike every other stack built-in.
void F_DsStackPush(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // A push without a value is reported, where the queue's enqueue returns silently. The test
    // also comes before args[0] is read.
    if (argc < 2) {
        DS_ReportMissing();
        return;
    }
    // The number is converted and looked up in two steps because Stack() would convert the handle
    // in its own way.
    CDS_Stack* stack = DsArg_Find(DsStacks, DsArg_Truncate(args[0]));
    if (!stack) return;
    // Pushes from left to right, so after 1, 2, 3 the last argument, 3, is the one on top.
    for (int32_t i = 1; i < argc; ++i) stack->Push(args[i]);
}

void F_DsStackPop(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Stack* stack = Stack(args[0])) stack->Pop(result);
}

// Copies the top value out without popping it; a null from Top leaves the result unwritten.
void F_DsStackTop(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Stack* stack = Stack(args[0]);
    if (ScriptValue* top = stack ? stack->Top() : nullptr) DsValue_CopyOut(result, *top);
}

}  // namespace

// Only ds_stack_push is registered with -1, and it is the one function here that tests argc before
// using its arguments.
void RegisterStackFunctions() {
    Function_Register("ds_stack_create", (DsBuiltin_Create<CDS_Stack, DsStacks>), 0);
    Function_Register("ds_stack_destroy", (DsBuiltin_Destroy<CDS_Stack, DsStacks>), 1);
    Function_Register("ds_stack_clear", (DsBuiltin_Clear<CDS_Stack, DsStacks>), 1);
    Function_Register("ds_stack_copy", (DsBuiltin_Copy<CDS_Stack, DsStacks>), 2);
    Function_Register("ds_stack_size", (DsBuiltin_Size<CDS_Stack, DsStacks>), 1);
    Function_Register("ds_stack_empty", (DsBuiltin_Empty<CDS_Stack, DsStacks>), 1);
    Function_Register("ds_stack_push", F_DsStackPush, -1);
    Function_Register("ds_stack_pop", F_DsStackPop, 1);
    Function_Register("ds_stack_top", F_DsStackTop, 1);
    Function_Register("ds_stack_write", (DsBuiltin_Write<CDS_Stack, DsStacks>), 1);
    Function_Register("ds_stack_read", (DsBuiltin_Read<CDS_Stack, DsStacks>), 2);
}
