#pragma once
// The store: the products the game declared, the purchases the store reported, the requests sent
// to the store's platform hooks one at a time, and the store's answers, which wait in a locked
// queue (posted from any thread) until the asynchronous pass hands each to the game as event 66
// with iap_data naming its map. Everything but the posting runs on the main thread.
#include <cstdint>
#include <string>

#include "Files/IAP/IAPProduct_Class.h"
#include "Files/IAP/IAPPurchase_Class.h"

class CDS_Map;
struct DsMapArg;
struct ScriptValue;
struct json_object;

enum IAPStoreState : int32_t {
    IAP_STORE_NOT_ACTIVATED = -2,
    IAP_STORE_UNAVAILABLE = -1,
    IAP_STORE_LOADING = 0,
    IAP_STORE_AVAILABLE = 1,
    IAP_STORE_BUSY = 2,
    IAP_STORE_RESTORING = 3,
};

enum IAPRequestType : int32_t {
    IAP_REQUEST_ACTIVATE = 0,
    IAP_REQUEST_ACQUIRE = 1,
    IAP_REQUEST_CONSUME = 2,
    IAP_REQUEST_PRODUCT = 3,
    IAP_REQUEST_RESTORE = 4,
};

enum IAPResponseType : int32_t {
    IAP_RESPONSE_STATUS = 0,
    IAP_RESPONSE_PRODUCT = 1,
    IAP_RESPONSE_PURCHASE = 2,
    IAP_RESPONSE_CONSUME = 3,
    IAP_RESPONSE_RESULT = 4,
};

struct IAPRequest {
    int32_t type;
    std::string product;
    std::string payload;
    int32_t purchaseIndex = 0;
};

// Empties the tables and both queues and makes the store not activated (at every start of a
// game); the lock "comsiapevents" is created with the first use.
void IAP_Reset();
int32_t IAP_GetStoreState();

// ---- Tables ----
int32_t IAP_ProductCount();
// The product of an index, else null.
IAPProduct* IAP_GetProduct(int32_t index);
// Appends an empty product; returns its index.
int32_t IAP_AddProduct();
// A real names an index (rounded; -1 outside the table), a string the first product of exactly
// that id; anything else -1.
int32_t IAP_FindProduct(const ScriptValue& product);
int32_t IAP_PurchaseCount();
// The purchase of a slot, null for an index outside the table or a vacated slot.
IAPPurchase* IAP_GetPurchase(int32_t index);
// A real names a slot (rounded), a string the first purchase of exactly that order id; -1 for
// none.
int32_t IAP_FindPurchase(const ScriptValue& purchase);
// A new unreported purchase in the first vacated slot, else a new one; returns the slot.
int32_t IAP_NewPurchaseSlot();
// Frees the purchase of a slot and vacates it.
void IAP_FreePurchase(int32_t index);

// Products of a ds_list of ds_maps (values below 0 skipped), or of the JSON text of an object
// whose keys are product ids and whose values, when maps, describe them. Always appended.
void IAP_AddProductsFromList(int32_t list);
void IAP_AddProductsFromJson(const char* text);

// ---- Requests ----
// Executes, defers or refuses the request by the store's state (messages to the program
// console). False when the request was refused (ignored or dropped).
bool IAP_SubmitRequest(const IAPRequest& request);
// Sends the request to its platform hook and moves the store to the state of its type.
void IAP_ExecuteRequest(const IAPRequest& request);

// ---- Answers (any thread) ----
// A new map of the pairs, for an answer.
CDS_Map* IAP_NewMap(int32_t count, const DsMapArg* pairs);
// Queues an answer map (taken over) with its parsed JSON document (taken over; may be null).
void IAP_PostAnswer(CDS_Map* map, json_object* json);
void IAP_PostStatus(int32_t status);
// Parse the JSON text; a text that does not parse is reported and queues nothing.
void IAP_PostPurchase(const char* json);
void IAP_PostConsume(const char* json);
void IAP_PostResult(int32_t result);

// ---- Main thread ----
// Handles one answer whose map has the handle; the JSON document is released.
void IAP_HandleResponse(int32_t map, json_object* json);
// The store's pass of the asynchronous pass: every queued answer, oldest first, is handled and
// raises event 66 with iap_data naming its map, which is destroyed afterwards.
void IAP_ProcessEvents();
