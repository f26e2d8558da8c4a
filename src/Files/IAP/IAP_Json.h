#pragma once
// Reading the store's JSON documents: members are matched by name in any letter case.
#include <json-c/json.h>
#include <strings.h>

#include <initializer_list>

// Calls visit(index of the name in names, value) for every member of a JSON object whose name is
// one of names; a later member of the same name overrides an earlier one. A document that is not
// an object has no members.
template <class Visit>
void IAP_ForEachMember(json_object* document, std::initializer_list<const char*> names, Visit visit) {
    if (!document || !json_object_is_type(document, json_type_object)) return;
    json_object_object_foreach(document, key, value) {
        int index = 0;
        for (const char* name : names) {
            if (strcasecmp(key, name) == 0) {
                visit(index, value);
                break;
            }
            ++index;
        }
    }
}
