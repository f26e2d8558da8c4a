/*
 * Gives scripts the in-app purchase store: they list products, ask the store to act and read back
 * what is known of products and purchases. The built-ins keep no state of their own; products,
 * purchase slots and the store state live behind the IAP_ functions. Actions such as buying,
 * consuming and restoring are handed over as requests, while the queries read the tables directly.
 * Products have to be added, normally by activation, before they can be bought or consumed,
 * because both look the id up first.
 */
#include "Files/Function/Function_IAP.h"

#include <cstdint>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/IAP/IAP_Store.h"
#include "Files/Support/DS_List.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

using Args = ScriptValue*;

// The product a built-in names by id; an unknown id is written to the program console.
int32_t KnownProduct(const ScriptValue& id) {
    // A value that is not a string skips the lookup and counts as unknown.
    int32_t index = id.Kind() == VALUE_STRING ? IAP_FindProduct(id) : -1;
    if (index < 0) {
        const char* text = Value_Text(id);
        ProgramConsole->Output("BILLING(R): Error, product %s does not exist\n", text ? text : "");
    }
    return index;
}

// Returns a copy of the id, empty for an unknown index or a product without one, so callers need
// no null test.
std::string ProductId(int32_t index) {
    const IAPProduct* product = IAP_GetProduct(index);
    return product && product->productId ? *product->productId : std::string();
}

void F_IapActivate(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc < 1) return;
    // A string is taken as JSON describing the products, anything else as the handle of a ds_list.
    if (args[0].Kind() == VALUE_STRING)
        IAP_AddProductsFromJson(Value_Text(args[0]));
    else
        IAP_AddProductsFromList(DsArg_Round(args[0]));
    // Sent after the products are added, so they are already in the table when the store gets the
    // request.
    IAP_SubmitRequest({IAP_REQUEST_ACTIVATE, {}, {}, 0});
}

void F_IapStatus(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, IAP_GetStoreState());
}

// The slot of the requested purchase; -1 for an unknown product or a request the store refused
// (the slot is not kept then).
void F_IapAcquire(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "**")) return;
    // Only a real gets this report. Other kinds that are not strings fall through to KnownProduct,
    // which writes its console line and gives -1.
    if (args[0].Kind() == VALUE_REAL)
        return Code_ReportError("Illegal argument to iap_acquire() - product_id must be a string", false);
    int32_t product = KnownProduct(args[0]);
    if (product < 0) return ScriptValue_SetReal(result, -1);
    // The slot is made and given its product id before the request is sent, because the request
    // carries the slot number.
    int32_t slot = IAP_NewPurchaseSlot();
    std::string id = ProductId(product);
    IAP_GetPurchase(slot)->productId = id;
    const char* payload = Value_Text(args[1]);
    // A refused request frees the slot again, so no purchase is left behind that the store knows
    // nothing of.
    if (!IAP_SubmitRequest({IAP_REQUEST_ACQUIRE, id, payload ? payload : "", slot})) {
        IAP_FreePurchase(slot);
        slot = -1;
    }
    ScriptValue_SetReal(result, slot);
}

void F_IapConsume(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "*")) return;
    if (args[0].Kind() == VALUE_REAL)
        return Code_ReportError("Illegal argument to iap_consume() - product_id must be a string", false);
    // An unknown product has been written to the console by now, and no request is sent.
    int32_t product = KnownProduct(args[0]);
    if (product >= 0) IAP_SubmitRequest({IAP_REQUEST_CONSUME, ProductId(product), {}, 0});
}

void F_IapIsPurchased(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "*")) return;
    // An argument that is not a string leaves id null, which keeps the loop from running at all.
    const char* id = args[0].Kind() == VALUE_STRING ? Value_Text(args[0]) : nullptr;
    for (int32_t slot = 0; id && slot < IAP_PurchaseCount(); ++slot) {
        const IAPPurchase* purchase = IAP_GetPurchase(slot);
        // Both the state and the id must match, so a purchase of this product in another state
        // does not count. Without a match the result is left as it came in.
        if (purchase && purchase->purchaseState == kIAPPurchasePurchased && purchase->productId == id)
            return ScriptValue_SetReal(result, 1);
    }
}

void F_IapEnumerateProducts(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "*")) return;
    CDS_List* list = DsArg_Container(DsLists, args[0]);
    // A handle that gives no list ends the loop before its first round.
    for (int32_t index = 0; list && index < IAP_ProductCount(); ++index) {
        ScriptValue id{};
        // Each round builds a value with its own copy of the id and frees it after Add, so no text
        // is carried over or leaked.
        ScriptValue_SetString(id, String_Duplicate(ProductId(index).c_str()));
        list->Add(id);
        ScriptValue_Free(id);
    }
}

void F_IapRestoreAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    IAP_SubmitRequest({IAP_REQUEST_RESTORE, {}, {}, 0});
}

void F_IapProductDetails(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "**")) return;
    // Looks the product up directly, so an unknown id ends the call quietly, without the console
    // line of KnownProduct.
    int32_t index = IAP_FindProduct(args[0]);
    IAPProduct* product = IAP_GetProduct(index);
    if (!product) return;
    // An unverified product is asked about, but the call does not wait: the map is filled straight
    // away with what is known by then.
    if (!product->verified) IAP_SubmitRequest({IAP_REQUEST_PRODUCT, ProductId(index), {}, 0});
    // The request may have answered at once; the product is looked up again.
    IAP_GetProduct(index)->ToMap(DsArg_Round(args[1]));
    ScriptValue_SetReal(result, 1);
}

void F_IapPurchaseDetails(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Function_CheckArgKinds(argc, args, "**")) return;
    // Reads the stored purchase only and sends no request. The result becomes 1 just when a
    // purchase was found and written to the map.
    const IAPPurchase* purchase = IAP_GetPurchase(IAP_FindPurchase(args[0]));
    if (!purchase) return;
    purchase->ToMap(DsArg_Round(args[1]));
    ScriptValue_SetReal(result, 1);
}

// Stands in for five retired names, so a script that still calls one gets this logged message.
void F_IapDeprecated(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    Code_LogError("IAP routine has been deprecated", true);
}

}  // namespace

void InitIAPFunctions() {
    // Clears the store's tables, so calling this again later would drop the products and purchases
    // held by then.
    IAP_Reset();
    Function_Register("iap_activate", F_IapActivate, 1);
    Function_Register("iap_status", F_IapStatus, 0);
    // Two names for one handler; a change to F_IapStatus reaches both.
    Function_Register("iap_store_status", F_IapStatus, 0);
    Function_Register("iap_acquire", F_IapAcquire, 2);
    Function_Register("iap_consume", F_IapConsume, 1);
    Function_Register("iap_is_purchased", F_IapIsPurchased, 1);
    Function_Register("iap_enumerate_products", F_IapEnumerateProducts, 1);
    Function_Register("iap_restore_all", F_IapRestoreAll, 0);
    Function_Register("iap_product_details", F_IapProductDetails, 2);
    Function_Register("iap_purchase_details", F_IapPurchaseDetails, 2);
    Function_Register("iap_event_queue", F_IapDeprecated, 0);
    Function_Register("iap_product_status", F_IapDeprecated, 1);
    Function_Register("iap_is_downloaded", F_IapDeprecated, 1);
    Function_Register("iap_product_files", F_IapDeprecated, 2);
    Function_Register("iap_files_purchased", F_IapDeprecated, 0);
}
