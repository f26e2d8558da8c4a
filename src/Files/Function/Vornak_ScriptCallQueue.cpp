/*
 * Stores script calls as a flat run of values in one script queue and later takes them out in the
 * same order to run them. Adding writes the script index, the argument count and the arguments;
 * processing must read them back in just that layout. Both sides hold the same named lock while
 * they touch the queue, which the first added call creates.
 */
#include "Files/Function/Vornak_ScriptCallQueue.h"

#include <vector>

#include "Files/Base/Thread.h"
#include "Files/Code/Code_CompileError.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Script/Script_Main.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

int32_t g_queue = -1;

class Locked {
public:
    Locked() : m_lock("comszxlcallbacks") { m_lock.Lock(); }
    ~Locked() { m_lock.Unlock(); }

private:
    CMutex m_lock;
};

}  // namespace

void ScriptCallQueue_Add(int32_t script, int32_t argc, const ScriptValue* args) {
    Locked lock;
    if (g_queue < 0) g_queue = DsQueue_Create();
    std::vector<DsQueueArg> values = {{double(script), nullptr}, {double(argc), nullptr}};
    for (int32_t i = 0; i < argc; ++i) {
        // An entry carries either a text or a number, and a string without a text becomes the
        // empty text.
        if (args[i].Kind() == VALUE_STRING) values.push_back({0, Value_Text(args[i]) ? Value_Text(args[i]) : ""});
        else values.push_back({Value_Number(args[i]), nullptr});
    }
    DsQueue_EnqueueValues(g_queue, int32_t(values.size()), values.data());
}

void ScriptCallQueue_Process() {
    if (g_queue < 0) return;
    Locked lock;
    while (DsQueue_Size(g_queue) > 0) {
        ScriptValue head{};
        DsQueue_Dequeue(g_queue, head);
        // Dropping one value at a time lets the loop find the next value that can start a call.
        if (head.Kind() != VALUE_REAL || head.real < 0) {
            ScriptValue_Free(head);
            continue;
        }
        ScriptValue count{};
        DsQueue_Dequeue(g_queue, count);
        // A count beyond what the queue holds cannot be met: the call takes what there is.
        int32_t argc = Real_TruncateToInt32(Value_Number(count));
        // With a count of 5 and only 2 values left, the script gets 2 arguments; a negative count
        // gives none.
        if (argc > DsQueue_Size(g_queue)) argc = DsQueue_Size(g_queue);
        ScriptValue_Free(count);
        std::vector<ScriptValue> args(size_t(argc > 0 ? argc : 0), ScriptValue{});
        for (ScriptValue& arg : args) DsQueue_Dequeue(g_queue, arg);
        ScriptValue result{};
        // Cleared before each call, so a flag found set afterwards comes from this script and not
        // an earlier one.
        Code_ErrorFlag = false;
        Script_Execute(Real_TruncateToInt32(head.real), nullptr, nullptr, int32_t(args.size()), &result, args.data());
        ScriptValue_Free(result);
        for (ScriptValue& arg : args) ScriptValue_Free(arg);
        if (Code_ErrorFlag) Code_ReportError(Code_ErrorText ? Code_ErrorText : "", false);
    }
}
