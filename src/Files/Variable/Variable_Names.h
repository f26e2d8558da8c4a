#pragma once
// Variable ids: built-in variables are numbered by their registry index (below 10,000), user
// variables by 100,000 + their index in the user name table, handed out in order of first
// request. Names compare byte for byte.
#include <cstdint>

constexpr int32_t VARIABLE_BUILTIN_LIMIT = 10000;
constexpr int32_t VARIABLE_USER_BASE = 100000;

// The built-in variable's index when the name is one, else Variable_AddUser.
int32_t Variable_GetId(const char* name);
// 100,000 + the name's index in the user table, appending the name when it is new.
int32_t Variable_AddUser(const char* name);
// The user id of a name, or -1; built-in names are not searched.
int32_t Variable_FindUser(const char* name);
// True when the id names a built-in variable or a user name handed out.
bool Variable_Exists(int32_t id);
// The name of an id: "<unknown built-in variable>" or "<unknown variable>" outside the tables.
const char* Variable_GetName(int32_t id);
// The shutdown's finaliser of the user name table. It does nothing: the names handed out stay
// until the process ends.
void Code_Variable_Free();
