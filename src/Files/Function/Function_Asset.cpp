// The asset rows of the resource group: a resource's index and kind by its name.
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Function.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Timeline/TimeLine_Main.h"

namespace {

using Args = ScriptValue*;

// The name when the call has exactly one string argument.
const char* NameArg(int32_t argc, Args a) { return argc == 1 && a[0].Kind() == VALUE_STRING ? Value_Text(a[0]) : nullptr; }

// Looks the name up among the constants and returns whatever value it stands for. A missing, wrong
// or unknown name gives -1.
void F_AssetGetIndex(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    const char* name = NameArg(argc, a);
    ScriptValue value{};
    bool found = name && Constant_Resolve(name, value);
    ScriptValue_Free(r);
    // The value moves into r together with anything it owns, so it must not be freed here. Only
    // the failed lookup frees it.
    if (found) r = value;
    else {
        ScriptValue_Free(value);
        ScriptValue_SetReal(r, -1);
    }
}

// One lookup and the number reported when it succeeds. A lookup gives an index of 0 or more for a
// known name and a negative number otherwise. Two rows may share a type, as the sound and audio
// rows do with 2.
struct AssetKind {
    int32_t (*find)(const char* name);
    int32_t type;
};

// The kinds in the order they are looked up.
const AssetKind kAssetKinds[] = {
    {Object_Find, 0}, {Sprite_Find, 1}, {Sound_Find, 2},    {Audio_Find, 2},  {Background_Find, 4},
    {Path_Find, 5},   {Font_Find, 7},   {TimeLine_Find, 8}, {Script_Find, 6}, {Room_Find, 3},
};

void F_AssetGetType(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    ScriptValue_SetReal(r, -1);
    const char* name = NameArg(argc, a);
    if (!name) return;
    // The first row that knows the name wins, so a name shared by a sprite and a script gives 1
    // and not 6. Reordering the table changes such answers.
    for (const AssetKind& kind : kAssetKinds) {
        if (kind.find(name) >= 0) {
            ScriptValue_SetReal(r, kind.type);
            return;
        }
    }
}

}  // namespace

void InitAssetFunctions() {
    Function_Register("asset_get_index", F_AssetGetIndex, 1);
    Function_Register("asset_get_type", F_AssetGetType, 1);
}
