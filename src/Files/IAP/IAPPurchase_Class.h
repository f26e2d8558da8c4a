#pragma once
// A purchase the store reported, or one requested and not reported yet.
#include <cstdint>
#include <optional>
#include <string>

struct json_object;

constexpr int32_t kIAPPurchaseUnreported = -2;
constexpr int32_t kIAPPurchasePurchased = 0;

class IAPPurchase {
public:
    std::optional<std::string> orderId, productId, receipt, purchaseToken, developerPayload;
    int32_t response = 0;
    int64_t purchaseTime = 0;  // milliseconds since 1970
    int32_t purchaseState = kIAPPurchaseUnreported;

    // Members of a JSON object (names in any letter case): "orderId", "productId",
    // "purchaseToken", "developerPayload", "receipt" as the JSON text of their values;
    // "purchaseState", "response" as integers; "purchaseTime" truncated toward zero. Returns the
    // document's "purchaseIndex", -1 when it has none.
    int32_t FromJson(json_object* document);
    // Takes every field of the other purchase.
    void Assign(const IAPPurchase& other);
    // Clears the ds_map and writes the strings "product", "order", "receipt", "payload", "token"
    // (empty when unknown) and the reals "status", "time", "response" into it.
    void ToMap(int32_t map) const;
};
