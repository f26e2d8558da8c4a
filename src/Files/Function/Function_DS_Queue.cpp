// The ds_queue built-ins.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Value.h"

namespace {

using Args = ScriptValue*;

// Looks up the handle argument in DsQueues. It can give null, which the callers here treat as
// nothing to do.
CDS_Queue* Queue(const ScriptValue& arg) { return DsArg_Container(DsQueues, arg); }

// With the handle alone nothing happens, not even the handle's check.
void F_DsQueueEnqueue(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc < 2) return;
    CDS_Queue* queue = Queue(args[0]);
    if (!queue) return;
    // Values go in from left to right, so one call with 1, 2, 3 enqueues in the same order as
    // three calls with one value each.
    for (int32_t i = 1; i < argc; ++i) queue->Enqueue(args[i]);
}

// Dequeue writes the result itself; with no queue the result is not touched.
void F_DsQueueDequeue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Queue* queue = Queue(args[0])) queue->Dequeue(result);
}

// The conditional folds a missing queue and a null from Head into one test, and only a real
// pointer is copied out. F_DsQueueTail follows the same pattern at the other end.
void F_DsQueueHead(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Queue* queue = Queue(args[0]);
    if (ScriptValue* head = queue ? queue->Head() : nullptr) DsValue_CopyOut(result, *head);
}

void F_DsQueueTail(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Queue* queue = Queue(args[0]);
    if (ScriptValue* tail = queue ? queue->Tail() : nullptr) DsValue_CopyOut(result, *tail);
}

}  // namespace

// The -1 for ds_queue_enqueue goes with a function that takes a varying number of values and
// therefore checks argc itself; the functions with a fixed count do not check it.
void RegisterQueueFunctions() {
    Function_Register("ds_queue_create", (DsBuiltin_Create<CDS_Queue, DsQueues>), 0);
    Function_Register("ds_queue_destroy", (DsBuiltin_Destroy<CDS_Queue, DsQueues>), 1);
    Function_Register("ds_queue_clear", (DsBuiltin_Clear<CDS_Queue, DsQueues>), 1);
    Function_Register("ds_queue_copy", (DsBuiltin_Copy<CDS_Queue, DsQueues>), 2);
    Function_Register("ds_queue_size", (DsBuiltin_Size<CDS_Queue, DsQueues>), 1);
    Function_Register("ds_queue_empty", (DsBuiltin_Empty<CDS_Queue, DsQueues>), 1);
    Function_Register("ds_queue_enqueue", F_DsQueueEnqueue, -1);
    Function_Register("ds_queue_dequeue", F_DsQueueDequeue, 1);
    Function_Register("ds_queue_head", F_DsQueueHead, 1);
    Function_Register("ds_queue_tail", F_DsQueueTail, 1);
    Function_Register("ds_queue_write", (DsBuiltin_Write<CDS_Queue, DsQueues>), 1);
    Function_Register("ds_queue_read", (DsBuiltin_Read<CDS_Queue, DsQueues>), 2);
}
