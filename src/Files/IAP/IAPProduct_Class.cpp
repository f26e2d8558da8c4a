/*
 * Holds one product's texts and moves them between JSON documents, ds_maps and other products.
 * Each text is optional, so a reader replaces what its source supplies and leaves the rest alone,
 * while ToMap omits unknown texts. The JSON and ds_map readers use different key names for the id:
 * "productId" in a document, "id" in a map.
 */
#include "Files/IAP/IAPProduct_Class.h"

#include <strings.h>

#include <cstdio>

#include "Files/IAP/IAP_Json.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

// Takes the text of a string value; other kinds leave the field as it is.
void TakeText(std::optional<std::string>& field, const ScriptValue* value) {
    if (const char* text = value ? Value_Text(*value) : nullptr) field = std::string(text);
}

// An unknown text adds no key, so the game can tell a missing title from an empty one.
void Put(CDS_Map& map, const char* key, const std::optional<std::string>& text) {
    if (text) map.AddByName(key, 0, text->c_str());
}

}  // namespace

// Letter case is ignored, so "Consumable" gives 0; an unknown type gives 1.
int32_t IAPProduct::TypeCode() const {
    if (type && strcasecmp(type->c_str(), "consumable") == 0) return 0;
    if (type && strcasecmp(type->c_str(), "subscription") == 0) return 2;
    return 1;
}

void IAPProduct::FromJson(json_object* document) {
    // The pointers stand in the order of the names below, because the visitor uses the name's
    // index to choose the field.
    std::optional<std::string>* fields[] = {&productId, &title, &price, &description, &type};
    IAP_ForEachMember(document, {"productId", "title", "price", "description", "type"},
                      [&](int index, json_object* value) {
                          if (json_object_is_type(value, json_type_string))
                              *fields[index] = std::string(json_object_get_string(value));
                      });
}

void IAPProduct::FromMap(int32_t handle) {
    const CDS_Map* map = DsMaps.Get(handle);
    if (!map) return DS_ReportMissing();
    TakeText(productId, map->FindByName("id"));
    TakeText(title, map->FindByName("title"));
    TakeText(description, map->FindByName("description"));
    const ScriptValue* priceValue = map->FindByName("price");
    if (priceValue && priceValue->Kind() == VALUE_STRING) {
        TakeText(price, priceValue);
    } else {
        // An absent price becomes "0.00" and the number 1.5 becomes "1.50"; this branch replaces
        // any earlier price.
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", priceValue ? Value_Number(*priceValue) : 0.0);
        price = std::string(text);
    }
    // The fallback depends on the key, not its kind: a "type" holding a number still keeps
    // "itemType" from being read.
    const ScriptValue* typeValue = map->FindByName("type");
    TakeText(type, typeValue ? typeValue : map->FindByName("itemType"));
}

// The verified flag is not copied, so a caller that merges store data sets it separately.
void IAPProduct::Assign(const IAPProduct& other) {
    productId = other.productId;
    title = other.title;
    description = other.description;
    price = other.price;
    type = other.type;
}

void IAPProduct::ToMap(int32_t handle) const {
    CDS_Map* map = DsMaps.Get(handle);
    if (!map) return DS_ReportMissing();
    map->Clear();
    Put(*map, "id", productId);
    Put(*map, "title", title);
    Put(*map, "description", description);
    Put(*map, "price", price);
    Put(*map, "type", type);
    map->AddByName("verified", verified ? 1 : 0, nullptr);
}
