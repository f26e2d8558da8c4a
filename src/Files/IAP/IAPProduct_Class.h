#pragma once
// A product of the store: one the game declared or the store described.
#include <cstdint>
#include <optional>
#include <string>

struct json_object;

class IAPProduct {
public:
    std::optional<std::string> productId, title, description, price, type;
    // Set once the store has sent data for the product.
    bool verified = false;

    // The type as platform layers number it: "consumable" 0, "subscription" 2, anything else 1.
    int32_t TypeCode() const;
    // Members of a JSON object whose value is a JSON string (names in any letter case):
    // "productId", "title", "price", "description", "type"; the rest is ignored.
    void FromJson(json_object* document);
    // From a ds_map of the game: "id", "title", "description" (strings), "price" (a string as it
    // is, a number or an absent key with two decimals), "type" or, when that key is absent,
    // "itemType". Absent keys and values of other kinds leave their text as it is. A handle that
    // names no map is reported and reads nothing.
    void FromMap(int32_t map);
    // Takes the other product's five texts.
    void Assign(const IAPProduct& other);
    // Clears the ds_map and writes "id", "title", "description", "price", "type" (each only when
    // known) and "verified" into it.
    void ToMap(int32_t map) const;
};
