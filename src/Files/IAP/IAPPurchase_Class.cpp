/*
 * Holds one purchase, fills it from a store document and writes it to a ds_map for the game.
 * Reading overwrites the fields whose members occur and leaves the others at their current values,
 * so a fresh object yields the defaults for whatever the document omits. The slot index in a
 * document is handed back to the caller, not stored.
 */
#include "Files/IAP/IAPPurchase_Class.h"

#include <cmath>

#include "Files/IAP/IAP_Json.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"

namespace {

// Milliseconds as the store writes them; beyond what 64 bits hold (or not a number) reads as 0.
int64_t TimeOf(json_object* value) {
    // Both comparisons are false for a NaN, which therefore gives 0. The bounds lie just inside
    // the int64_t range, since converting a double beyond it is undefined; 1500.7 becomes 1500.
    double time = std::trunc(json_object_get_double(value));
    return time > -9.2e18 && time < 9.2e18 ? int64_t(time) : 0;
}

// An unknown text is written as an empty string, so each text key exists whenever the map was
// filled.
void Put(CDS_Map& map, const char* key, const std::optional<std::string>& text) {
    map.AddByName(key, 0, text ? text->c_str() : "");
}

}  // namespace

int32_t IAPPurchase::FromJson(json_object* document) {
    int32_t purchaseIndex = -1;
    // Indices 0 to 4 of the name list below select from this array, so both must keep the same
    // order.
    std::optional<std::string>* texts[] = {&orderId, &productId, &purchaseToken, &developerPayload, &receipt};
    IAP_ForEachMember(document,
                      {"orderId", "productId", "purchaseToken", "developerPayload", "receipt", "purchaseState",
                       "response", "purchaseIndex", "purchaseTime"},
                      [&](int index, json_object* value) {
                          if (index < 5) {
                              // A JSON null gives a null pointer and clears the field; a number or
                              // object is kept as its JSON text.
                              const char* text = json_object_get_string(value);
                              *texts[index] = text ? std::optional<std::string>(text) : std::nullopt;
                          } else if (index == 5) {
                              purchaseState = json_object_get_int(value);
                          } else if (index == 6) {
                              response = json_object_get_int(value);
                          } else if (index == 7) {
                              purchaseIndex = json_object_get_int(value);
                          } else {
                              purchaseTime = TimeOf(value);
                          }
                      });
    return purchaseIndex;
}

void IAPPurchase::Assign(const IAPPurchase& other) { *this = other; }

void IAPPurchase::ToMap(int32_t handle) const {
    CDS_Map* map = DsMaps.Get(handle);
    if (!map) return DS_ReportMissing();
    map->Clear();
    Put(*map, "product", productId);
    Put(*map, "order", orderId);
    Put(*map, "receipt", receipt);
    Put(*map, "payload", developerPayload);
    Put(*map, "token", purchaseToken);
    map->AddByName("status", purchaseState, nullptr);
    // The map stores reals, so the time is converted to double; whole milliseconds stay exact up
    // to 2^53.
    map->AddByName("time", double(purchaseTime), nullptr);
    map->AddByName("response", response, nullptr);
}
