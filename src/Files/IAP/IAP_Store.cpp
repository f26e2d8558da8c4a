/*
 * Runs the store as a state machine between the game and the platform hooks. A submitted request
 * is executed, deferred or refused by the current state, and executing it sets the state that
 * holds until an answer arrives. Answers are queued under a lock, then taken by IAP_ProcessEvents,
 * which updates the tables and state before raising the game's event. An answer that makes the
 * store ready also starts the oldest deferred request. The tables and the state have no lock, so
 * they belong to the main thread alone.
 */
#include "Files/IAP/IAP_Store.h"

#include <json-c/json.h>
#include <strings.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Files/Base/Thread.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/IAP/IAP_Json.h"
#include "Files/Object/Object_Class.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Json.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

constexpr int32_t kStoreEvent = 66;

// Owns both pointers while queued: the map later passes to DsMaps, and the document is released by
// IAP_HandleResponse. The document is null for status and result answers.
struct Answer {
    CDS_Map* map;
    json_object* json;
};

// The answers waiting for the store's pass. Platform threads post under "comsiapevents".
struct AnswerQueue {
    CMutex lock{"comsiapevents"};
    std::deque<Answer> answers;
    // Queued answers have no DsMaps handle yet, so their maps are deleted directly;
    // json_object_put accepts a null document.
    void Clear() {
        lock.Lock();
        for (Answer& answer : answers) {
            delete answer.map;
            json_object_put(answer.json);
        }
        answers.clear();
        lock.Unlock();
    }
    ~AnswerQueue() { Clear(); }
};
AnswerQueue& Answers() {
    // Built on first use, which C++ makes safe to race, so a platform thread may be the first to
    // post.
    static AnswerQueue queue;
    return queue;
}

struct Store {
    int32_t state = IAP_STORE_NOT_ACTIVATED;
    std::vector<IAPProduct> products;
    // Slot numbers are handed to the game and the platform, so a freed purchase leaves a null
    // instead of shifting the later ones.
    std::vector<std::unique_ptr<IAPPurchase>> purchases;  // null: a vacated slot
    std::deque<IAPRequest> deferred;                      // waiting while the store is loading or busy
};
Store g_store;

// An unknown text matches nothing, not even an empty string; letter case counts.
bool Same(const std::optional<std::string>& text, const char* other) { return text && other && *text == other; }

// The number of a key of the map, rounded; fallback when the key is absent.
int32_t RoundedEntry(const CDS_Map& map, const char* key, int32_t fallback) {
    const ScriptValue* value = map.FindByName(key);
    return value ? Value_Rounded(*value) : fallback;
}

int32_t FindProductById(const char* id) {
    for (size_t index = 0; id && index < g_store.products.size(); ++index)
        if (Same(g_store.products[index].productId, id)) return int32_t(index);
    return -1;
}

// The store is ready again: the oldest deferred request, if any, runs at once.
void Ready() {
    // The state must be set before the deferred request runs, because IAP_ExecuteRequest moves it
    // on, for example to busy. With two requests waiting, the first runs now and the second stays
    // until another answer calls Ready.
    g_store.state = IAP_STORE_AVAILABLE;
    if (g_store.deferred.empty()) return;
    IAPRequest request = std::move(g_store.deferred.front());
    g_store.deferred.pop_front();
    ProgramConsole->Output("BILLING: Executing deferred request=%d\n", request.type);
    IAP_ExecuteRequest(request);
}

void SetProductKey(CDS_Map& map, const std::optional<std::string>& product) {
    map.SetByName("product", 0, product ? product->c_str() : nullptr);
}

// Updates the product of that id or appends one, so a product the game declared earlier keeps its
// index. The answer map then receives "product" and "index" for the game; without a product id the
// index is -1 and the table is unchanged.
void HandleProductResponse(CDS_Map& map, json_object* json) {
    IAPProduct fresh;
    fresh.FromJson(json);
    int32_t index = -1;
    if (fresh.productId) {
        index = FindProductById(fresh.productId->c_str());
        if (index < 0) index = IAP_AddProduct();
        IAPProduct* product = IAP_GetProduct(index);
        // Assign replaces all five texts, so a text the store did not send becomes unknown even if
        // the game had declared it.
        product->Assign(fresh);
        product->verified = true;
    }
    SetProductKey(map, fresh.productId);
    map.SetByName("index", index, nullptr);
}

// The slot a reported purchase belongs to: the one its request named when that holds the same
// product, else the purchase of the same order, else a purchased one of the same product, else a
// new slot.
int32_t PurchaseTarget(const IAPPurchase& fresh, int32_t requested) {
    // A document without "purchaseIndex" passes -1 here, which gives null and falls through to the
    // searches. The product check keeps a stale slot number from overwriting a purchase of another
    // product.
    IAPPurchase* named = IAP_GetPurchase(requested);
    if (named && named->productId && strcasecmp(named->productId->c_str(), fresh.productId->c_str()) == 0)
        return requested;
    // The order search runs first because an order id is more specific than a product: a repeated
    // report of one order updates its slot even when another slot holds the same product.
    for (size_t slot = 0; slot < g_store.purchases.size(); ++slot) {
        const IAPPurchase* purchase = g_store.purchases[slot].get();
        if (purchase && fresh.orderId && Same(purchase->orderId, fresh.orderId->c_str())) return int32_t(slot);
    }
    for (size_t slot = 0; slot < g_store.purchases.size(); ++slot) {
        const IAPPurchase* purchase = g_store.purchases[slot].get();
        // Slots still unreported are passed over here; a state of -2 means the slot belongs to a
        // request awaiting its own answer.
        if (purchase && purchase->purchaseState == kIAPPurchasePurchased &&
            Same(purchase->productId, fresh.productId->c_str()))
            return int32_t(slot);
    }
    return IAP_NewPurchaseSlot();
}

void HandlePurchaseResponse(CDS_Map& map, json_object* json) {
    IAPPurchase fresh;
    int32_t index = fresh.FromJson(json);
    if (fresh.productId) {
        // Needs fresh.productId, which PurchaseTarget dereferences unchecked. The slot it returns
        // holds a purchase, so the pointer below is not null.
        index = PurchaseTarget(fresh, index);
        IAP_GetPurchase(index)->Assign(fresh);
    }
    map.SetByName("index", index, nullptr);
    map.SetByName("response", fresh.response, nullptr);
}

void InvalidatePurchases(const std::string& product, const std::optional<std::string>& token) {
    for (size_t slot = 0; slot < g_store.purchases.size(); ++slot) {
        const IAPPurchase* purchase = g_store.purchases[slot].get();
        // Two absent tokens compare equal, so a consume answer without a token frees the purchases
        // of the product that have none. The search goes on after a match, so several slots may be
        // vacated.
        if (!purchase || !Same(purchase->productId, product.c_str()) || purchase->purchaseToken != token) continue;
        ProgramConsole->Output("BILLING(R): Invalidating purchase %d\n", int32_t(slot));
        IAP_FreePurchase(int32_t(slot));
    }
}

void HandleConsumeResponse(CDS_Map& map, json_object* json) {
    std::optional<std::string> product, token;
    bool consumed = false;
    IAP_ForEachMember(json, {"productId", "token", "consumed"}, [&](int index, json_object* value) {
        // Reading the value as text accepts both the JSON boolean true and the string "true" in
        // any letter case; 1 does not count as consumed.
        const char* text = json_object_get_string(value);
        if (index == 2) {
            consumed = text && strcasecmp(text, "true") == 0;
            return;
        }
        (index == 0 ? product : token) = text ? std::optional<std::string>(text) : std::nullopt;
    });
    // Purchases are freed only on a confirmed consume; otherwise the tables stay as they are and
    // the game just sees "consumed" as 0.
    if (product && consumed) {
        ProgramConsole->Output("BILLING(R): Product %s has been consumed\n", product->c_str());
        InvalidatePurchases(*product, token);
    }
    SetProductKey(map, product);
    map.SetByName("consumed", consumed ? 1 : 0, nullptr);
}

void Post(int32_t count, const DsMapArg* pairs, json_object* json) { IAP_PostAnswer(IAP_NewMap(count, pairs), json); }

// kind names the document in the failure message ("Purchase", "Consume").
void PostDocument(int32_t type, const char* text, const char* kind) {
    // Parsing happens on the posting thread, before the lock is taken, so the queue is not held up
    // by a long text.
    json_object* document = text ? json_tokener_parse(text) : nullptr;
    if (!document) {
        ProgramConsole->Output("BILLING: FATAL ERROR %s data malformed %s\n", kind, text ? text : "");
        return;
    }
    const DsMapArg pair{"type", double(type), nullptr};
    Post(1, &pair, document);
}

}  // namespace

// Clearing the answers as well keeps those of an earlier run from reaching the new game's tables.
// IAP_Data returns to -1, its value outside a store event.
void IAP_Reset() {
    Answers().Clear();
    g_store = Store{};
    IAP_Data = -1;
}

int32_t IAP_GetStoreState() { return g_store.state; }

// ---- Tables ----

int32_t IAP_ProductCount() { return int32_t(g_store.products.size()); }

// The pointer is good until the next IAP_AddProduct, which may move the whole vector; keep the
// index for longer use.
IAPProduct* IAP_GetProduct(int32_t index) {
    return index >= 0 && index < IAP_ProductCount() ? &g_store.products[size_t(index)] : nullptr;
}

int32_t IAP_AddProduct() {
    g_store.products.emplace_back();
    return IAP_ProductCount() - 1;
}

int32_t IAP_FindProduct(const ScriptValue& product) {
    // A real is checked against the table, so 1.2 gives index 1 if two products exist and -1 if
    // only one does.
    if (Function_IsNumber(product)) {
        int32_t index = Value_Rounded(product);
        return IAP_GetProduct(index) ? index : -1;
    }
    return FindProductById(Value_Text(product));
}

int32_t IAP_PurchaseCount() { return int32_t(g_store.purchases.size()); }

IAPPurchase* IAP_GetPurchase(int32_t index) {
    return index >= 0 && index < IAP_PurchaseCount() ? g_store.purchases[size_t(index)].get() : nullptr;
}

int32_t IAP_FindPurchase(const ScriptValue& purchase) {
    // Unlike IAP_FindProduct, a real is returned without checking the table; IAP_GetPurchase gives
    // null for a bad slot, so callers must test its result.
    if (Function_IsNumber(purchase)) return Value_Rounded(purchase);
    const char* order = Value_Text(purchase);
    for (int32_t index = 0; order && index < IAP_PurchaseCount(); ++index) {
        const IAPPurchase* candidate = g_store.purchases[size_t(index)].get();
        if (candidate && Same(candidate->orderId, order)) return index;
    }
    return -1;
}

// The lowest vacated slot is reused: with slots 0 and 2 taken and 1 empty the result is 1. A slot
// number the game kept from a freed purchase can therefore come to name a new one.
int32_t IAP_NewPurchaseSlot() {
    auto purchase = std::make_unique<IAPPurchase>();
    for (size_t slot = 0; slot < g_store.purchases.size(); ++slot) {
        if (!g_store.purchases[slot]) {
            g_store.purchases[slot] = std::move(purchase);
            return int32_t(slot);
        }
    }
    g_store.purchases.push_back(std::move(purchase));
    return IAP_PurchaseCount() - 1;
}

void IAP_FreePurchase(int32_t index) {
    // The lookup doubles as a range check, so a bad index or a slot already vacated changes
    // nothing.
    if (IAP_GetPurchase(index)) g_store.purchases[size_t(index)].reset();
}

void IAP_AddProductsFromList(int32_t handle) {
    const CDS_List* list = DsLists.Get(handle);
    if (!list) return DS_ReportMissing();
    for (int32_t position = 0; position < list->Size(); ++position) {
        double value = Value_Number(*list->Get(position));
        // Written as a negation so that a NaN is skipped along with negative values.
        if (!(value >= 0)) continue;
        int32_t index = IAP_AddProduct();
        // The product is fetched by index after the append, since earlier pointers into the table
        // may no longer hold.
        IAP_GetProduct(index)->FromMap(Real_TruncateToInt32(value));
    }
}

void IAP_AddProductsFromJson(const char* text) {
    int32_t handle = Json_Decode(text);
    CDS_Map* map = DsMaps.Get(handle);
    if (!map) return;
    // Iteration goes by key, so the map must not change inside the loop; FromMap only reads the
    // nested maps.
    for (const MapEntry* entry = map->FindFirst(); entry; entry = map->FindNext(entry->key)) {
        int32_t index = IAP_AddProduct();
        IAPProduct* product = IAP_GetProduct(index);
        // The id is taken from the key first; an "id" string inside the nested map then replaces
        // it.
        if (const char* id = Value_Text(entry->key)) product->productId = std::string(id);
        // Only a nested object describes the product: a plain number names no map of the text.
        if (entry->value.Kind() == VALUE_REAL && (entry->value.kind & VALUE_FLAG_MAP))
            product->FromMap(Value_Rounded(entry->value));
    }
    // The products hold their own copies of the texts by now, so the decoded map is no longer
    // needed.
    DS_Destroy(DsMaps, handle);
}

// ---- Requests ----

bool IAP_SubmitRequest(const IAPRequest& request) {
    const bool activate = request.type == IAP_REQUEST_ACTIVATE;
    switch (g_store.state) {
        case IAP_STORE_NOT_ACTIVATED:
        case IAP_STORE_UNAVAILABLE:
            if (activate) break;
            ProgramConsole->Output("BILLING: Request ignored; Store is not available\n");
            return false;
        case IAP_STORE_LOADING:
        case IAP_STORE_BUSY:
            ProgramConsole->Output("BILLING: Request deferred, store isn't available right now\n");
            // The request is copied into the queue, so the caller's object need not outlive the
            // call. True here means accepted, not yet sent.
            g_store.deferred.push_back(request);
            return true;
        case IAP_STORE_AVAILABLE:
            if (!activate) break;
            ProgramConsole->Output("BILLING: Activate request ignored; Store has already loaded\n");
            return false;
        // Reached while the store is restoring: requests are refused without a message and are not
        // deferred.
        default:
            return false;
    }
    IAP_ExecuteRequest(request);
    return true;
}

void IAP_ExecuteRequest(const IAPRequest& request) {
    switch (request.type) {
        case IAP_REQUEST_ACTIVATE:
            // The state changes before the hook is called, here and in the cases below, so it
            // already tells that a request is under way when the hook runs. The hook's answer
            // cannot alter it directly, as posting merely queues.
            g_store.state = IAP_STORE_LOADING;
            Platform_IAPActivate();
            break;
        case IAP_REQUEST_ACQUIRE:
            g_store.state = IAP_STORE_BUSY;
            Platform_IAPAcquire(request.product.c_str(), request.payload.c_str(), request.purchaseIndex);
            break;
        case IAP_REQUEST_CONSUME:
            g_store.state = IAP_STORE_BUSY;
            Platform_IAPConsume(request.product.c_str());
            break;
        case IAP_REQUEST_PRODUCT:
            g_store.state = IAP_STORE_BUSY;
            Platform_IAPRequestProduct(request.product.c_str());
            break;
        case IAP_REQUEST_RESTORE:
            g_store.state = IAP_STORE_RESTORING;
            Platform_IAPRestore();
            break;
        default:
            // An unknown type calls no hook, so no answer would follow to release the store; it is
            // made available at once.
            g_store.state = IAP_STORE_AVAILABLE;
            break;
    }
}

// ---- Answers ----

CDS_Map* IAP_NewMap(int32_t count, const DsMapArg* pairs) {
    // The map has no handle yet and belongs to the caller until IAP_PostAnswer takes it.
    auto* map = new CDS_Map();
    for (int32_t i = 0; i < count; ++i) map->AddByName(pairs[i].key, pairs[i].real, pairs[i].text);
    return map;
}

// Only the push is done under the lock. From here on the queue owns both pointers, and the caller
// must not touch them.
void IAP_PostAnswer(CDS_Map* map, json_object* json) {
    AnswerQueue& queue = Answers();
    queue.lock.Lock();
    queue.answers.push_back({map, json});
    queue.lock.Unlock();
}

void IAP_PostStatus(int32_t status) {
    const DsMapArg pairs[] = {{"type", IAP_RESPONSE_STATUS, nullptr}, {"status", double(status), nullptr}};
    Post(2, pairs, nullptr);
}

void IAP_PostPurchase(const char* json) {
    PostDocument(IAP_RESPONSE_PURCHASE, json, "Purchase");
}

void IAP_PostConsume(const char* json) {
    PostDocument(IAP_RESPONSE_CONSUME, json, "Consume");
}

void IAP_PostResult(int32_t result) {
    const DsMapArg pairs[] = {{"type", IAP_RESPONSE_RESULT, nullptr}, {"result", double(result), nullptr}};
    Post(2, pairs, nullptr);
}

// ---- Main thread ----

void IAP_HandleResponse(int32_t handle, json_object* json) {
    CDS_Map* map = DsMaps.Get(handle);
    const ScriptValue* type = map ? map->FindByName("type") : nullptr;
    // A missing map or "type" gives -1, which matches no case; the document is still released at
    // the end.
    switch (type ? Value_Rounded(*type) : -1) {
        case IAP_RESPONSE_STATUS:
            // Any status other than 0 makes the store unavailable, and deferred requests stay
            // queued. An absent "status" counts as 0.
            if (RoundedEntry(*map, "status", 0) != 0)
                g_store.state = IAP_STORE_UNAVAILABLE;
            else
                Ready();
            break;
        case IAP_RESPONSE_PRODUCT:
            HandleProductResponse(*map, json);
            // Products may arrive while the store is still loading; becoming ready then would
            // start deferred requests before the status answer has ended the activation.
            if (g_store.state != IAP_STORE_LOADING) Ready();
            break;
        case IAP_RESPONSE_PURCHASE:
            HandlePurchaseResponse(*map, json);
            // A restore can report several purchases, so none of them ends it; the restoring state
            // lasts until another kind of answer calls Ready, such as a result.
            if (g_store.state != IAP_STORE_LOADING && g_store.state != IAP_STORE_RESTORING) Ready();
            break;
        case IAP_RESPONSE_CONSUME:
            HandleConsumeResponse(*map, json);
            Ready();
            break;
        case IAP_RESPONSE_RESULT:
            Ready();
            break;
        default:
            break;
    }
    json_object_put(json);
}

void IAP_ProcessEvents() {
    AnswerQueue& queue = Answers();
    // Swapping the queue out keeps the lock short and lets platform threads post while events run.
    // An answer posted during this loop waits for the next pass.
    queue.lock.Lock();
    std::deque<Answer> answers;
    answers.swap(queue.answers);
    queue.lock.Unlock();
    for (Answer& answer : answers) {
        // The answer is handled before the event is raised, so the game finds keys such as "index"
        // in the map and the tables already updated.
        int32_t handle = DsMaps.Add(answer.map);
        IAP_HandleResponse(handle, answer.json);
        IAP_Data = handle;
        PerformListedEvent(EV_OTHER, kStoreEvent);
        // The game may have destroyed the map itself, and its slot may hold a map of its own now.
        if (DsMaps.Get(handle) == answer.map) delete DsMaps.Take(handle);
        // Reset after each event, so code outside the store event does not see a handle whose map
        // is gone.
        IAP_Data = -1;
    }
}
