// The buffer_* built-ins. Each checks its arguments first (count, kinds, the buffer's handle) and
// reports the first problem without stopping the game, leaving its preset result.
#include "Files/Function/Function_Buffer.h"

#include <string>
#include <string_view>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Graphics/Graphics_Surface.h"

namespace {

void Report(const char* prefix, const char* message) { Function_ReportProblem(prefix, message); }

int32_t Int(const ScriptValue& arg) { return DsArg_Truncate(arg); }

// Reports a bad handle itself, so callers need only skip their work on null and keep the result
// they set beforehand.
IBuffer* BufferArg(const ScriptValue& arg, const char* prefix = "") {
    IBuffer* buffer = Buffer_Get(Int(arg));
    if (!buffer) Report(prefix, "Illegal Buffer Index");
    return buffer;
}

// The buffer of the first argument once the arguments check out. Inlined into each built-in, so
// that its kinds are checked as the constant they are.
__attribute__((always_inline)) inline IBuffer* Checked(int32_t argc, const ScriptValue* args, std::string_view kinds, const char* prefix = "") {
    // The first argument is read only after the count and kinds have passed, so kinds must begin
    // with the 'n' of the handle.
    return Function_CheckArgKinds(argc, args, kinds, prefix) ? BufferArg(args[0], prefix) : nullptr;
}

void SetReal(ScriptValue& result, double number) { DsResult_Real(result, number); }

// Most built-ins here follow this pattern: set the failure result first, then check, then
// overwrite it on success. Any early return then leaves the script a defined value.
void F_BufferCreate(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    const char* prefix = "buffer_create: ";
    if (!Function_CheckArgKinds(argc, args, "nnn", prefix)) return;
    double size = DsArg_Real(args[0]), alignment = DsArg_Real(args[2]);
    // The limits are tested on the real number before it is made an integer, so a huge size cannot
    // overflow on the way. Writing the test as !(size >= 1) also turns away NaN, which a plain
    // size < 1 would let through. A size of 0.5 is refused.
    if (!(size >= 1) || size > double(kBufferMaxSize)) return Report(prefix, "Illegal size");
    // The alignment may be from 1 to 1024, with NaN turned away in the same way as for the size.
    if (!(alignment >= 1) || alignment > 1024) return Report(prefix, "Illegal alignment size");
    SetReal(result, Buffer_Create(Int(args[0]), Int(args[1]), Int(args[2])));
}

void F_BufferDelete(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    // The handle goes to Buffer_Delete unlooked-up, so a bad one is not reported from here. The
    // result is 0 in every case.
    if (Function_CheckArgKinds(argc, args, "n")) Buffer_Delete(Int(args[0]));
}

void F_BufferWrite(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    // The '*' lets the value be of any kind, because which kind is right depends on the buffer
    // type tested below.
    IBuffer* buffer = Checked(argc, args, "nn*");
    if (!buffer) return;
    int32_t type = Int(args[1]);
    bool text = args[2].Kind() == VALUE_STRING;
    // A string goes only with the text type, and the text type takes only a string. Writing 5 as
    // text fails the first comparison. An array written as a number type passes that one, as
    // neither side is text, and fails the number test.
    if ((type == BUFFER_TEXT) != text || (!text && !Function_IsNumber(args[2])))
        return Report("", "Wrong zxl type for buffer type");
    SetReal(result, buffer->Write(type, args[2]));
}

void F_BufferRead(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    IBuffer* buffer = Checked(argc, args, "nn");
    // The result holds a real: the value is read straight into it.
    if (buffer) buffer->Read(Int(args[1]), result);
}

// All four arguments must be numbers, so unlike a write this cannot store a string.
void F_BufferPoke(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (IBuffer* buffer = Checked(argc, args, "nnnn")) buffer->Poke(Int(args[1]), Int(args[2]), args[3]);
}

void F_BufferPeek(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    IBuffer* buffer = Checked(argc, args, "nnn");
    if (!buffer) return;
    // The value is read into an empty temporary first. Then the old result is released and the
    // temporary moves in with anything it owns, so it must not be freed afterwards.
    ScriptValue value{};
    buffer->Peek(Int(args[1]), Int(args[2]), value);
    ScriptValue_Free(result);
    result = value;
}

// On success the script gets what Seek returns, and -1 marks a failed check.
void F_BufferSeek(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (IBuffer* buffer = Checked(argc, args, "nnn")) SetReal(result, buffer->Seek(Int(args[1]), Int(args[2])));
}

void F_BufferSave(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    // Offset 0 and size -1 ask for the whole buffer; F_BufferSaveExt takes both from the script
    // instead. The string can be read directly because the 's' has already been checked.
    if (IBuffer* buffer = Checked(argc, args, "ns")) buffer->Save(args[1].str, 0, -1);
}

void F_BufferSaveExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (IBuffer* buffer = Checked(argc, args, "nsnn")) buffer->Save(args[1].str, Int(args[2]), Int(args[3]));
}

// A new empty grow buffer filled by load; it gets a slot only when load succeeds.
template <class Load>
void LoadIntoNewBuffer(ScriptValue& result, Load load) {
    // The new buffer belongs to this function until it is added. A failed load deletes it and
    // leaves the caller's preset -1, so no slot is used up. After Buffer_Add the table holds it
    // and it must not be deleted here.
    auto* buffer = new Buffer_Standard();
    if (!load(*buffer)) {
        delete buffer;
        return Report("", "Cannot load buffer file");
    }
    SetReal(result, Buffer_Add(buffer));
}

void F_BufferLoad(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (!Function_CheckArgKinds(argc, args, "s")) return;
    // Capturing by reference is fine, as the lambda runs before LoadIntoNewBuffer returns.
    LoadIntoNewBuffer(result, [&](IBuffer& buffer) { return buffer.Load(args[0].str, 0, -1, 0); });
}

void F_BufferLoadExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    // Loads into a buffer that already exists, with argument 2 as the place in it, and so adds no
    // new slot. The result stays 0 whether or not the load works.
    if (IBuffer* buffer = Checked(argc, args, "nsn")) buffer->Load(args[1].str, 0, -1, Int(args[2]));
}

// Saving and loading differ only in the request made, so that is the template parameter. These
// arguments are fetched one by one and not through a kinds string, and the handle is passed on
// without a lookup here.
template <int32_t (*Request)(int32_t, const char*, int32_t, int32_t)>
void F_BufferAsync(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetReal(result, -1);
    int32_t handle = Arg_GetInt(args, 0);
    const char* name = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt(args, 2), size = Arg_GetInt(args, 3);
    // Without a name no request is made and the script keeps -1; otherwise it gets the number of
    // the request.
    if (name) SetReal(result, Request(handle, name, offset, size));
}

void F_BufferAsyncGroupBegin(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    SetReal(result, 0);
    // The result is 0 with or without a name; the group's own result comes from
    // F_BufferAsyncGroupEnd.
    if (const char* name = Arg_GetString(args, 0)) BufferAsync_GroupBegin(name);
}

void F_BufferAsyncGroupEnd(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    SetReal(result, BufferAsync_GroupEnd());
}

// Checked cannot be used alone because there are two handles, in arguments 0 and 3. The script's
// order is source, offset, size, destination, offset.
void F_BufferCopy(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (!Function_CheckArgKinds(argc, args, "nnnnn")) return;
    IBuffer* source = Buffer_Get(Int(args[0]));
    IBuffer* destination = Buffer_Get(Int(args[3]));
    // One message serves both handles, so it names the source even when the destination is the
    // missing one.
    if (!source || !destination) return Report("", "Illegal Source Buffer Index");
    // Copying within one buffer is refused before anything is moved.
    if (source == destination) return Report("", "Source and Destination buffers can't be the same");
    source->Copy(Int(args[1]), Int(args[2]), destination, Int(args[4]));
}

void F_BufferFill(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    // The order changes on the way: the script gives offset, type, value, size, and Fill takes
    // offset, size, type, value. The value must be a number.
    if (IBuffer* buffer = Checked(argc, args, "nnnnn")) buffer->Fill(Int(args[1]), Int(args[4]), Int(args[2]), args[3]);
}

void F_BufferGetSize(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    // An empty or unread buffer can rightly give 0 here and in F_BufferTell, so failure is marked
    // by -1 instead.
    if (IBuffer* buffer = Checked(argc, args, "n")) SetReal(result, buffer->Size());
}

void F_BufferTell(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (IBuffer* buffer = Checked(argc, args, "n")) SetReal(result, buffer->Position());
}

void F_BufferResize(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (IBuffer* buffer = Checked(argc, args, "nn")) buffer->Resize(Int(args[1]));
}

// The member function to call is the template parameter, so MD5 and SHA-1 share one body.
// Arguments 1 and 2 are passed on as its two integers.
template <void (IBuffer::*Digest)(ScriptValue&, int32_t, int32_t)>
void F_BufferDigest(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // The preset result is a text value with a null string, so a failed check still leaves the
    // kind of value a digest has.
    DsResult_Text(result, nullptr);
    if (IBuffer* buffer = Checked(argc, args, "nnn")) (buffer->*Digest)(result, Int(args[1]), Int(args[2]));
}

void F_BufferBase64Encode(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    // Success replaces the preset number with the encoded text, so a script can tell failure by
    // getting -1.
    if (IBuffer* buffer = Checked(argc, args, "nnn")) buffer->Base64Encode(result, Int(args[1]), Int(args[2]));
}

void F_BufferBase64Decode(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (!Function_CheckArgKinds(argc, args, "s")) return;
    // Decoding goes through the same helper as loading a file. Bad text therefore gives -1 and the
    // file-loading message, and leaves no buffer behind.
    LoadIntoNewBuffer(result, [&](IBuffer& buffer) { return buffer.Base64Decode(args[0].str, 0, -1); });
}

void F_BufferBase64DecodeExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    // Decodes into an existing buffer from the offset in argument 2, and the result is 0 in every
    // case.
    if (IBuffer* buffer = Checked(argc, args, "nsn")) buffer->Base64Decode(args[1].str, Int(args[2]), -1);
}

// Argument 0 is a buffer type and not a handle, so no buffer is looked up.
void F_BufferSizeof(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (Function_CheckArgKinds(argc, args, "n")) SetReal(result, Buffer_SizeOf(Int(args[0])));
}

void F_BufferGetAddress(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // The result is built by hand because it is a pointer. The old value is released first, and
    // null stays in place if the check fails. The address leads straight into the buffer's own
    // storage, so it is good only while that storage stays where it is.
    ScriptValue_Free(result);
    result.kind = VALUE_PTR;
    result.ptr = nullptr;
    if (IBuffer* buffer = Checked(argc, args, "n", "buffer_get_address: ")) result.ptr = buffer->Data();
}

void F_BufferGetSurface(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    const char* prefix = "Error in buffer_get_surface(): ";
    IBuffer* buffer = Checked(argc, args, "nnnnn", prefix);
    if (!buffer) return;
    // Tested after the buffer, so when both are missing only the buffer is reported. The script
    // gets -1 even after a successful copy, as nothing sets the result again.
    if (!GR_Surface_Exists(Int(args[1]))) return Report(prefix, "surface does not exist");
    buffer->GetSurface(Int(args[1]), Int(args[2]), Int(args[3]), Int(args[4]));
}

void F_BufferSetSurface(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    SetReal(result, -1);
    Report("", "Error in buffer_set_surface(): Not yet implemented.");
}

}  // namespace

// Where a handler has a kinds string, its length equals the count given here, such as "nsnn" and
// 4, so the two must be changed together. The async and digest names each pick their work through
// a template argument.
void InitBufferFunctions() {
    Function_Register("buffer_create", F_BufferCreate, 3);
    Function_Register("buffer_delete", F_BufferDelete, 1);
    Function_Register("buffer_write", F_BufferWrite, 3);
    Function_Register("buffer_read", F_BufferRead, 2);
    Function_Register("buffer_poke", F_BufferPoke, 4);
    Function_Register("buffer_peek", F_BufferPeek, 3);
    Function_Register("buffer_seek", F_BufferSeek, 3);
    Function_Register("buffer_save", F_BufferSave, 2);
    Function_Register("buffer_save_ext", F_BufferSaveExt, 4);
    Function_Register("buffer_load", F_BufferLoad, 1);
    Function_Register("buffer_load_ext", F_BufferLoadExt, 3);
    Function_Register("buffer_save_async", F_BufferAsync<BufferAsync_Save>, 4);
    Function_Register("buffer_load_async", F_BufferAsync<BufferAsync_Load>, 4);
    Function_Register("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1);
    Function_Register("buffer_async_group_end", F_BufferAsyncGroupEnd, 0);
    Function_Register("buffer_copy", F_BufferCopy, 5);
    Function_Register("buffer_fill", F_BufferFill, 5);
    Function_Register("buffer_get_size", F_BufferGetSize, 1);
    Function_Register("buffer_tell", F_BufferTell, 1);
    Function_Register("buffer_resize", F_BufferResize, 2);
    Function_Register("buffer_md5", F_BufferDigest<&IBuffer::Md5>, 3);
    Function_Register("buffer_sha1", F_BufferDigest<&IBuffer::Sha1>, 3);
    Function_Register("buffer_base64_encode", F_BufferBase64Encode, 3);
    Function_Register("buffer_base64_decode", F_BufferBase64Decode, 1);
    Function_Register("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3);
    Function_Register("buffer_sizeof", F_BufferSizeof, 1);
    Function_Register("buffer_get_address", F_BufferGetAddress, 1);
    Function_Register("buffer_get_surface", F_BufferGetSurface, 5);
    Function_Register("buffer_set_surface", F_BufferSetSurface, 5);
}
