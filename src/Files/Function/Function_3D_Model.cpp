// The d3d_model_* built-ins: a model index first (rounded), then the arguments of the matching
// drawing built-in without its texture.
#include <string>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Base/VCL.h"
#include "Files/Function/Function_3D.h"
#include "Files/Graphics/Graphics_Model.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

using Args = ScriptValue*;
// Gives the handlers one signature, so that Function_Register takes them all alike. The two
// instance parameters stay unnamed because no handler here uses them.
#define ZX_BUILTIN(Name) void Name(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args)

float F(const ScriptValue* args, int i) { return float(Value_Number(args[i])); }

// The real and string pair of load and save; the file name, null when the arguments are not.
const char* FileArguments(int32_t argc, const ScriptValue* args) {
    // The kinds must match exactly: a number in place of the file name gives null, not its text.
    // Load and save then answer -1 without touching the disk or the model.
    if (argc != 2 || args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_STRING) return nullptr;
    return Value_Text(args[1]);
}

ZX_BUILTIN(F_ModelCreate) { (void)argc, (void)args, ScriptValue_SetReal(result, Model_Create()); }
ZX_BUILTIN(F_ModelDestroy) { (void)result, (void)argc, Model_Destroy(Value_Rounded(args[0])); }
ZX_BUILTIN(F_ModelClear) { (void)result, (void)argc, Model_Clear(Value_Rounded(args[0])); }

ZX_BUILTIN(F_ModelLoad) {
    // Stays as the answer when the arguments are not a real and a string; 0 means no file was
    // found and 1 that one was.
    ScriptValue_SetReal(result, -1);
    const char* name = FileArguments(argc, args);
    if (!name) return;
    std::string path;
    // The save area is searched first, so a model written by d3d_model_save hides a bundled file
    // of the same name.
    if (LoadSave_SaveFileExists(name))
        path = LoadSave_ResolveSavePath(name);
    else if (LoadSave_BundleFileExists(name))
        path = LoadSave_ResolveReadPath(name);
    // Empty covers both cases: the name was in neither place, or it could not be resolved to a
    // path.
    if (path.empty()) {
        DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        return ScriptValue_SetReal(result, 0);
    }
    ScriptValue_SetReal(result, 1);
    if (C3DModel* model = Model_Get(Value_Rounded(args[0]))) model->Load(path.c_str());
}

ZX_BUILTIN(F_ModelSave) {
    ScriptValue_SetReal(result, -1);
    const char* name = FileArguments(argc, args);
    // A null name skips the model lookup, so the one test below covers bad arguments and an
    // unknown index.
    C3DModel* model = name ? Model_Get(Value_Rounded(args[0])) : nullptr;
    if (!model) return;
    const std::string path = LoadSave_ResolveSavePath(name);
    // The folder must exist before the model is written, so a failure to create it ends the save
    // here.
    if (path.empty() || !File_CreateDirectoryForPath(path.c_str())) return;
    model->Save(path.c_str());
}

ZX_BUILTIN(F_ModelDraw) {
    (void)result, (void)argc;
    // An index without a model draws nothing. The last argument does not go through F, because a
    // float could not hold a pointer intact.
    if (C3DModel* model = Model_Get(Value_Rounded(args[0])))
        model->Draw(F(args, 1), F(args, 2), F(args, 3), Arg_GetIntOrPointer(args, 4));
}

// Adds a command of the kind from the arguments after the index: Fields numbers in order, the
// integer-held ones taken as the built-in says (a colour rounded, closed as a flag, steps rounded).
template <int Kind, int Fields>
ZX_BUILTIN(F_ModelAdd) {
    (void)result, (void)argc;
    C3DModel* model = Model_Get(Value_Rounded(args[0]));
    if (!model) return;
    SModelCommand command;
    command.kind = Kind;
    // args[0] is the model index, hence the shift by one: d3d_model_vertex has three fields, so
    // args[1] to args[3] fill f[0] to f[2]. With no fields, as for d3d_model_primitive_end, the
    // loop does not run.
    for (int i = 0; i < Fields; ++i) {
        const ScriptValue& value = args[i + 1];
        if (!Model_IsIntegerField(Kind, i))
            command.f[i] = float(Value_Number(value));
        else if ((Kind == 11 || Kind == 12) && i == 8)
            Model_SetInt(command, i, Value_Number(value) >= 0.5 ? 1 : 0);
        else
            Model_SetInt(command, i, Value_Rounded(value));
    }
    model->AddCommand(command);
}

#undef ZX_BUILTIN

}  // namespace

// The last number is the argument count. For F_ModelAdd it must be the field count plus one for
// the model index: kind 9 has 10 fields and so registers 11. A smaller count would let the loop
// read past the arguments passed.
void Init3DModelFunctions() {
    Function_Register("d3d_model_create", F_ModelCreate, 0);
    Function_Register("d3d_model_destroy", F_ModelDestroy, 1);
    Function_Register("d3d_model_clear", F_ModelClear, 1);
    Function_Register("d3d_model_load", F_ModelLoad, 2);
    Function_Register("d3d_model_save", F_ModelSave, 2);
    Function_Register("d3d_model_draw", F_ModelDraw, 5);
    Function_Register("d3d_model_primitive_begin", F_ModelAdd<0, 1>, 2);
    Function_Register("d3d_model_primitive_end", F_ModelAdd<1, 0>, 1);
    Function_Register("d3d_model_vertex", F_ModelAdd<2, 3>, 4);
    // Both spellings of colour share one template instance, so they add the same command.
    Function_Register("d3d_model_vertex_color", F_ModelAdd<3, 5>, 6);
    Function_Register("d3d_model_vertex_colour", F_ModelAdd<3, 5>, 6);
    Function_Register("d3d_model_vertex_texture", F_ModelAdd<4, 5>, 6);
    Function_Register("d3d_model_vertex_texture_color", F_ModelAdd<5, 7>, 8);
    Function_Register("d3d_model_vertex_texture_colour", F_ModelAdd<5, 7>, 8);
    Function_Register("d3d_model_vertex_normal", F_ModelAdd<6, 6>, 7);
    Function_Register("d3d_model_vertex_normal_color", F_ModelAdd<7, 8>, 9);
    Function_Register("d3d_model_vertex_normal_texture", F_ModelAdd<8, 8>, 9);
    Function_Register("d3d_model_vertex_normal_texture_color", F_ModelAdd<9, 10>, 11);
    Function_Register("d3d_model_vertex_normal_texture_colour", F_ModelAdd<9, 10>, 11);
    Function_Register("d3d_model_block", F_ModelAdd<10, 8>, 9);
    Function_Register("d3d_model_cylinder", F_ModelAdd<11, 10>, 11);
    Function_Register("d3d_model_cone", F_ModelAdd<12, 10>, 11);
    Function_Register("d3d_model_ellipsoid", F_ModelAdd<13, 9>, 10);
    Function_Register("d3d_model_wall", F_ModelAdd<14, 8>, 9);
    Function_Register("d3d_model_floor", F_ModelAdd<15, 8>, 9);
}
