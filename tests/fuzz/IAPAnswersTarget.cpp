// A store answer as a platform posts it: the first byte picks a purchase ('p'), a consume ('c')
// or a product description (anything else), the rest is its JSON text. The store's pass handles
// it against a requested purchase and a declared product, and every record is then written out.
#include <json-c/json.h>

#include <cstdint>
#include <string>

#include "FuzzRunner.h"
#include "Files/IAP/IAP_Store.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    IAP_Reset();
    IAP_GetProduct(IAP_AddProduct())->productId = "gold";
    IAP_GetPurchase(IAP_NewPurchaseSlot())->productId = "gold";
    if (data[0] == 'p') {
        IAP_PostPurchase(text.c_str());
    } else if (data[0] == 'c') {
        IAP_PostConsume(text.c_str());
    } else {
        const DsMapArg type{"type", IAP_RESPONSE_PRODUCT, nullptr};
        IAP_PostAnswer(IAP_NewMap(1, &type), json_tokener_parse(text.c_str()));
    }
    IAP_ProcessEvents();
    int32_t map = DsMaps.Add(new CDS_Map());
    for (int32_t index = 0; index < IAP_ProductCount(); ++index) IAP_GetProduct(index)->ToMap(map);
    for (int32_t slot = 0; slot < IAP_PurchaseCount(); ++slot)
        if (const IAPPurchase* purchase = IAP_GetPurchase(slot)) purchase->ToMap(map);
    delete DsMaps.Take(map);
    return 0;
}
