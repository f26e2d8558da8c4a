/*
 * Drives the in-app purchase store through requests and answers, and checks its state, products,
 * purchases, result maps and exact console lines. A request comes in through a script function or
 * IAP_SubmitRequest, and the current state decides whether it is executed, deferred or refused.
 * Answers are either posted, to take effect when IAP_ProcessEvents runs, or handed straight to
 * IAP_HandleResponse. The store is global, so the fixture resets it after each test.
 */
#include <json-c/json.h>

#include <string>

#include "Files/Function/Function_IAP.h"
#include "Files/IAP/IAP_Store.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Made with Python's json.dumps.
const char kPurchaseJson[] =
    R"({"orderId": "GPA.1234", "productId": "gold", "purchaseTime": 1700000000000, "purchaseState": 0, )"
    R"("purchaseToken": "tok-1", "developerPayload": "save 3", "purchaseIndex": 0, "response": 0})";
// The token equals the purchaseToken in the purchase above; that match is how a consume answer
// finds the purchases it ends.
const char kConsumeJson[] = R"({"productId": "gold", "token": "tok-1", "consumed": true})";
const char kProductJson[] =
    R"({"productId": "gems", "title": "Gems", "price": "0.99", "description": "A bag", "type": "consumable", )"
    R"("price_currency_code": "EUR", "verified": 7})";

// These are compared whole, newline included. The first and third go with requests that are turned
// down, the second with requests that are accepted and kept for later.
const char kIgnored[] = "BILLING: Request ignored; Store is not available\n";
const char kDeferred[] = "BILLING: Request deferred, store isn't available right now\n";
const char kLoaded[] = "BILLING: Activate request ignored; Store has already loaded\n";

class Store : public BuiltinTest {
protected:
    Store() : BuiltinTest({InitIAPFunctions}) {}
    // The maps are taken out of the global table before they are deleted, so no handle is left
    // pointing at freed memory.
    void TearDown() override {
        for (int32_t handle : m_maps) delete DsMaps.Take(handle);
        IAP_Reset();
        BuiltinTest::TearDown();
    }

    // The map stays valid until TearDown, so tests can go on reading an answer or details map
    // without cleaning up.
    int32_t NewMap() {
        m_maps.push_back(DsMaps.Add(new CDS_Map()));
        return m_maps.back();
    }
    // A ds_map describing a product, as a game builds one.
    int32_t ProductMap(std::initializer_list<DsMapArg> pairs) {
        int32_t map = NewMap();
        // A pair with a text is stored as that text; a null text leaves the number as the value,
        // as with a price of 1.5.
        for (const DsMapArg& pair : pairs) DsMaps.Get(map)->AddByName(pair.key, pair.real, pair.text);
        return map;
    }
    // Declares the products by a ds_list of their maps.
    std::string Activate(std::initializer_list<int32_t> maps) {
        auto* list = new CDS_List();
        for (int32_t map : maps) list->Add(Num(map));
        int32_t handle = DsLists.Add(list);
        std::string written = Console([&] { Call("iap_activate", {Num(handle)}); });
        // The list is needed only during the call, while the maps it names live on until TearDown.
        delete DsLists.Take(handle);
        return written;
    }
    std::string Process() {
        return Console([] { IAP_ProcessEvents(); });
    }
    // The store available with the product "gold" declared.
    void Available() {
        Activate({ProductMap({{"id", 0, "gold"}})});
        // This first pass ends the activation with no store found. The status of 0 posted
        // afterwards is what makes the store available, and it too needs a pass to take effect.
        Process();
        IAP_PostStatus(0);
        Process();
        // A failed assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(IAP_GetStoreState(), IAP_STORE_AVAILABLE);
    }
    // Brings a fresh store into the state by the requests and answers that lead there.
    void Reach(int32_t state) {
        // Starting from a reset store keeps the cases of a table independent of their order.
        IAP_Reset();
        if (state == IAP_STORE_NOT_ACTIVATED) return;
        if (state == IAP_STORE_UNAVAILABLE) {
            IAP_PostStatus(-1);
            Process();
        } else if (state == IAP_STORE_LOADING) {
            // Events are deliberately not processed here: a pass would settle the activation and
            // end the loading state.
            Console([] { IAP_SubmitRequest({IAP_REQUEST_ACTIVATE, {}, {}, 0}); });
        } else {
            IAP_PostStatus(0);
            Process();
            // The request is executed at once, and since no answer follows, the store stays busy.
            if (state == IAP_STORE_BUSY) Console([] { IAP_SubmitRequest({IAP_REQUEST_CONSUME, "gold", {}, 0}); });
            if (state == IAP_STORE_RESTORING) Console([] { IAP_SubmitRequest({IAP_REQUEST_RESTORE, {}, {}, 0}); });
        }
        ASSERT_EQ(IAP_GetStoreState(), state);
    }
    // The answer map after it is handled.
    int32_t Handle(std::initializer_list<DsMapArg> pairs, const char* json) {
        // Goes around the event queue, so no Process call is needed. The pairs stand for what the
        // map holds when the answer arrives, and the handler adds its results to the same map.
        // Without a text, the handler gets a null document.
        int32_t map = NewMap();
        for (const DsMapArg& pair : pairs) DsMaps.Get(map)->AddByName(pair.key, pair.real, pair.text);
        IAP_HandleResponse(map, json ? json_tokener_parse(json) : nullptr);
        return map;
    }
    // A missing key or a number comes back as a marked text, so a failed comparison shows what was
    // there. A null string reads as empty and cannot be told from an empty one.
    static std::string TextAt(int32_t map, const char* key) {
        const ScriptValue* value = DsMaps.Get(map)->FindByName(key);
        if (!value) return "<absent>";
        if (value->Kind() != VALUE_STRING) return "<real " + std::to_string(value->real) + ">";
        return value->str ? value->str : "";
    }
    // Uses a non-fatal check, because a fatal one cannot stand in a function that returns a value.
    // The -999 lets the test carry on without touching a missing entry.
    static double RealAt(int32_t map, const char* key) {
        const ScriptValue* value = DsMaps.Get(map)->FindByName(key);
        EXPECT_TRUE(value && value->Kind() == VALUE_REAL) << key;
        return value && value->Kind() == VALUE_REAL ? value->real : -999;
    }

    std::vector<int32_t> m_maps;
};

TEST_F(Store, RequestsAreExecutedDeferredOrRefusedByTheStoreState) {
    struct Case {
        int32_t state;
        int32_t type;
        const char* written;
        int32_t after;
        bool accepted;
    };
    // Accepted means executed or deferred. While loading or busy, requests are deferred, even
    // another activation. An available store refuses to activate again, and a restoring one
    // refuses without writing anything. The unknown type 9 counts as accepted but leaves the store
    // available.
    const Case cases[] = {
        {IAP_STORE_NOT_ACTIVATED, IAP_REQUEST_ACTIVATE, "", IAP_STORE_LOADING, true},
        {IAP_STORE_NOT_ACTIVATED, IAP_REQUEST_ACQUIRE, kIgnored, IAP_STORE_NOT_ACTIVATED, false},
        {IAP_STORE_UNAVAILABLE, IAP_REQUEST_ACTIVATE, "", IAP_STORE_LOADING, true},
        {IAP_STORE_UNAVAILABLE, IAP_REQUEST_RESTORE, kIgnored, IAP_STORE_UNAVAILABLE, false},
        {IAP_STORE_LOADING, IAP_REQUEST_ACTIVATE, kDeferred, IAP_STORE_LOADING, true},
        {IAP_STORE_LOADING, IAP_REQUEST_CONSUME, kDeferred, IAP_STORE_LOADING, true},
        {IAP_STORE_AVAILABLE, IAP_REQUEST_ACTIVATE, kLoaded, IAP_STORE_AVAILABLE, false},
        {IAP_STORE_AVAILABLE, IAP_REQUEST_ACQUIRE, "", IAP_STORE_BUSY, true},
        {IAP_STORE_AVAILABLE, IAP_REQUEST_CONSUME, "", IAP_STORE_BUSY, true},
        {IAP_STORE_AVAILABLE, IAP_REQUEST_PRODUCT, "", IAP_STORE_BUSY, true},
        {IAP_STORE_AVAILABLE, IAP_REQUEST_RESTORE, "", IAP_STORE_RESTORING, true},
        {IAP_STORE_AVAILABLE, 9, "", IAP_STORE_AVAILABLE, true},
        {IAP_STORE_BUSY, IAP_REQUEST_PRODUCT, kDeferred, IAP_STORE_BUSY, true},
        {IAP_STORE_RESTORING, IAP_REQUEST_ACTIVATE, "", IAP_STORE_RESTORING, false},
        {IAP_STORE_RESTORING, IAP_REQUEST_ACQUIRE, "", IAP_STORE_RESTORING, false},
    };
    for (const Case& c : cases) {
        Reach(c.state);
        bool accepted = false;
        // Product and payload are the same for each type, so only the state and the type decide
        // the outcome.
        std::string written = Console([&] { accepted = IAP_SubmitRequest({c.type, "gold", "", 0}); });
        EXPECT_EQ(written, c.written) << c.state << " " << c.type;
        EXPECT_EQ(IAP_GetStoreState(), c.after) << c.state << " " << c.type;
        EXPECT_EQ(accepted, c.accepted) << c.state << " " << c.type;
    }
}

TEST_F(Store, ActivationFindsNoStoreAndLaterRequestsAreRefused) {
    Activate({ProductMap({{"id", 0, "gold"}})});
    EXPECT_EQ(RealOf("iap_status", {}), IAP_STORE_LOADING);
    EXPECT_EQ(Process(), "");
    EXPECT_EQ(RealOf("iap_store_status", {}), IAP_STORE_UNAVAILABLE);
    EXPECT_EQ(IAP_Data, -1);
    // A refused purchase keeps no slot.
    double slot = 0;
    EXPECT_EQ(Console([&] { slot = Real("iap_acquire", {Str("gold"), Str("")}); }), kIgnored);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(IAP_GetPurchase(0), nullptr);
    EXPECT_EQ(Console([&] { Call("iap_restore_all", {}); }), kIgnored);
    // The product is looked up before the state of the store is considered, so an undeclared one
    // gets its own message instead of the usual refusal.
    EXPECT_EQ(Console([&] { slot = Real("iap_acquire", {Str("silver"), Str("")}); }),
              "BILLING(R): Error, product silver does not exist\n");
    EXPECT_EQ(slot, -1);
}

TEST_F(Store, ProductsAreDeclaredFromMapsOrJsonAndAlwaysAppended) {
    Available();  // "gold" is product 0
    // The type may come under itemType or type. Consumable gives code 0 and subscription 2, while
    // gold, which has none, gives 1.
    int32_t silver = ProductMap({{"id", 0, "silver"}, {"title", 0, "Silver"}, {"itemType", 0, "consumable"}});
    int32_t gems = ProductMap({{"id", 0, "gems"}, {"price", 1.5, nullptr}, {"type", 0, "subscription"}});
    // Once loaded, another activation is refused but still declares its products.
    EXPECT_EQ(Activate({silver, -1, gems}), kLoaded);
    // Gold plus the two maps make three: the -1 in the list is no map and is passed over.
    ASSERT_EQ(IAP_ProductCount(), 3);
    EXPECT_EQ(IAP_GetProduct(0)->TypeCode(), 1);
    EXPECT_EQ(IAP_GetProduct(1)->TypeCode(), 0);
    EXPECT_EQ(IAP_GetProduct(2)->TypeCode(), 2);
    int32_t details = NewMap();
    EXPECT_EQ(Real("iap_product_details", {Str("silver"), Num(details)}), 1);
    EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_BUSY);  // the unverified product was asked for
    EXPECT_EQ(TextAt(details, "id"), "silver");
    EXPECT_EQ(TextAt(details, "title"), "Silver");
    EXPECT_EQ(TextAt(details, "price"), "0.00");  // no price: the number 0
    EXPECT_EQ(TextAt(details, "type"), "consumable");
    EXPECT_EQ(TextAt(details, "description"), "<absent>");
    EXPECT_EQ(RealAt(details, "verified"), 0);
    // A product can also be named by its index. The store is still busy from the query before, so
    // whatever is written is collected here and left unchecked. The same map is used again, and
    // its price is replaced by 1.5 with two decimals.
    Console([&] { EXPECT_EQ(Real("iap_product_details", {Num(2), Num(details)}), 1); });
    EXPECT_EQ(TextAt(details, "price"), "1.50");
    // Valid indices end at 2, so nothing is found and the result is 0.
    EXPECT_EQ(Real("iap_product_details", {Num(3), Num(details)}), 0);

    // Gold is declared a second time and appended, not merged, so the count goes from 3 to 5.
    // Coins becomes a product too, with an id and nothing else.
    Console([&] { Call("iap_activate", {Str(R"({"gold": {"title": "More gold"}, "coins": 3})")}); });
    auto* list = new CDS_List();
    int32_t handle = DsLists.Add(list);
    Call("iap_enumerate_products", {Num(handle)});
    ASSERT_EQ(list->Size(), 5);
    EXPECT_EQ(std::string(list->Get(0)->str) + list->Get(1)->str + list->Get(2)->str, "goldsilvergems");
    // The members come in the decoded map's order; a plain number describes nothing.
    for (int32_t index : {3, 4}) {
        const IAPProduct* product = IAP_GetProduct(index);
        ASSERT_TRUE(product->productId);
        EXPECT_EQ(product->title, *product->productId == "gold" ? std::optional<std::string>("More gold")
                                                                : std::nullopt)
            << *product->productId;
    }
    delete DsLists.Take(handle);
}

TEST_F(Store, AReportedPurchaseFillsTheSlotItsRequestNamed) {
    Available();
    double slot = -1;
    EXPECT_EQ(Console([&] { slot = Real("iap_acquire", {Str("gold"), Str("save 3")}); }), "");
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_BUSY);
    EXPECT_EQ(RealOf("iap_is_purchased", {}), 0);
    EXPECT_EQ(Real("iap_is_purchased", {Str("gold")}), 0);  // not reported yet

    // The purchaseIndex of 0 in the document ties the answer to the slot returned above. Handling
    // it also frees the store for the next request.
    int32_t answer = Handle({{"type", IAP_RESPONSE_PURCHASE, nullptr}}, kPurchaseJson);
    EXPECT_EQ(RealAt(answer, "index"), 0);
    EXPECT_EQ(RealAt(answer, "response"), 0);
    EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_AVAILABLE);
    EXPECT_EQ(Real("iap_is_purchased", {Str("gold")}), 1);

    int32_t details = NewMap();
    // A purchase can be looked up by its order id or by its slot number; slot 1 was never used, so
    // the last lookup gives 0.
    EXPECT_EQ(Real("iap_purchase_details", {Str("GPA.1234"), Num(details)}), 1);
    EXPECT_EQ(TextAt(details, "product"), "gold");
    EXPECT_EQ(TextAt(details, "order"), "GPA.1234");
    EXPECT_EQ(TextAt(details, "token"), "tok-1");
    EXPECT_EQ(TextAt(details, "payload"), "save 3");
    // The document has no receipt, which reads as an empty text rather than a missing key.
    EXPECT_EQ(TextAt(details, "receipt"), "");
    // The time is in milliseconds and far beyond 32 bits, but a double holds it exactly.
    EXPECT_EQ(RealAt(details, "time"), 1700000000000.0);
    EXPECT_EQ(RealAt(details, "status"), 0);
    EXPECT_EQ(Real("iap_purchase_details", {Num(1), Num(details)}), 0);
}

TEST_F(Store, AProductAnswerUpdatesOrAddsTheProduct) {
    Available();
    // Gems is not declared yet, so it is appended after gold and gets index 1.
    int32_t answer = Handle({{"type", IAP_RESPONSE_PRODUCT, nullptr}}, kProductJson);
    EXPECT_EQ(TextAt(answer, "product"), "gems");
    EXPECT_EQ(RealAt(answer, "index"), 1);
    const IAPProduct* gems = IAP_GetProduct(1);
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->verified);
    EXPECT_EQ(*gems->price, "0.99");
    EXPECT_EQ(*gems->description, "A bag");

    // The key is matched whatever its case, so this finds gold at index 0. An answer also marks
    // the product as verified when it does not say so itself.
    answer = Handle({{"type", IAP_RESPONSE_PRODUCT, nullptr}}, R"({"PRODUCTID": "gold", "title": 5})");
    EXPECT_EQ(RealAt(answer, "index"), 0);
    EXPECT_TRUE(IAP_GetProduct(0)->verified);
    EXPECT_FALSE(IAP_GetProduct(0)->title);  // only texts are taken

    // An array names no product: the index becomes -1, the product is the number 0, and the list
    // keeps its two entries.
    answer = Handle({{"type", IAP_RESPONSE_PRODUCT, nullptr}}, "[1, 2]");
    EXPECT_EQ(RealAt(answer, "index"), -1);
    EXPECT_EQ(RealAt(answer, "product"), 0);
    EXPECT_EQ(IAP_ProductCount(), 2);
}

TEST_F(Store, AConsumeAnswerInvalidatesEveryPurchaseOfItsToken) {
    Available();
    EXPECT_EQ(RealOf("iap_acquire", {}), 0);  // wrong count: nothing
    // The first purchase is executed, takes slot 0 and makes the store busy. The one after it
    // already gets slot 1, although its request is only deferred.
    EXPECT_EQ(Real("iap_acquire", {Str("gold"), Num(1)}), 0);
    EXPECT_EQ(Console([&] { EXPECT_EQ(Real("iap_acquire", {Str("gold"), Str("")}), 1); }), kDeferred);
    IAP_PostPurchase(kPurchaseJson);
    // The answer to the first purchase frees the store, and the waiting one is executed within the
    // same pass.
    EXPECT_EQ(Process(), "BILLING: Executing deferred request=1\n");
    // A different order for slot 1 but with the same token, so that one consume answer applies to
    // both.
    IAP_PostPurchase(R"({"orderId": "GPA.5678", "productId": "gold", "purchaseState": 0, "purchaseToken": "tok-1", )"
                     R"("purchaseIndex": 1})");
    Process();
    ASSERT_NE(IAP_GetPurchase(1), nullptr);
    EXPECT_EQ(*IAP_GetPurchase(1)->orderId, "GPA.5678");

    IAP_PostConsume(kConsumeJson);
    EXPECT_EQ(Process(),
              "BILLING(R): Product gold has been consumed\n"
              "BILLING(R): Invalidating purchase 0\n"
              "BILLING(R): Invalidating purchase 1\n");
    EXPECT_EQ(Real("iap_is_purchased", {Str("gold")}), 0);
    EXPECT_EQ(Real("iap_acquire", {Str("gold"), Str("")}), 0);  // the lower vacated slot

    // Only a true boolean counts as consumed; the text "no" gives 0. The product is still
    // reported.
    int32_t answer = Handle({{"type", IAP_RESPONSE_CONSUME, nullptr}}, R"({"productId": "gold", "consumed": "no"})");
    EXPECT_EQ(TextAt(answer, "product"), "gold");
    EXPECT_EQ(RealAt(answer, "consumed"), 0);
}

TEST_F(Store, ADeferredRequestWaitsForTheAnswerThatMakesTheStoreReady) {
    Activate({ProductMap({{"id", 0, "gold"}})});
    EXPECT_EQ(Console([&] { Call("iap_consume", {Str("gold")}); }), kDeferred);
    Process();  // the store is unavailable: the request stays
    EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_UNAVAILABLE);
    IAP_PostResult(7);
    // The posted result makes the store ready even from the unavailable state. The waiting consume
    // then runs in this same pass, which is why the store ends up busy and not available.
    EXPECT_EQ(Process(), "BILLING: Executing deferred request=2\n");
    EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_BUSY);
}

TEST_F(Store, MalformedDocumentsAreReportedAndQueueNothing) {
    struct Case {
        void (*post)(const char*);
        const char* written;
    };
    const Case cases[] = {
        {IAP_PostPurchase, "BILLING: FATAL ERROR Purchase data malformed {\"orderId\": \n"},
        {IAP_PostConsume, "BILLING: FATAL ERROR Consume data malformed {\"orderId\": \n"},
    };
    Available();
    // The store is made busy first because any answer would free it; staying busy then proves that
    // nothing was queued.
    Console([] { IAP_SubmitRequest({IAP_REQUEST_CONSUME, "gold", {}, 0}); });
    for (const Case& c : cases) {
        // The document is parsed when it is posted, so the error is written here and not during
        // the pass that follows.
        EXPECT_EQ(Console([&] { c.post("{\"orderId\": "); }), c.written);
        Process();
        EXPECT_EQ(IAP_GetStoreState(), IAP_STORE_BUSY);  // no answer came
    }
}

TEST_F(Store, ArgumentErrorsAreReported) {
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
    };
    // A number is refused as a product id here, although iap_product_details takes one as an
    // index. No list was made, so handle 40 does not exist.
    const Case cases[] = {
        {"iap_acquire", {Num(1), Str("")}, "Illegal argument to iap_acquire() - product_id must be a string"},
        {"iap_consume", {Num(1)}, "Illegal argument to iap_consume() - product_id must be a string"},
        {"iap_consume", {}, "Illegal argument count"},
        {"iap_purchase_details", {Num(0)}, "Illegal argument count"},
        {"iap_enumerate_products", {Num(40)}, "Data structure with index does not exist."},
    };
    for (const Case& c : cases) {
        std::string written = Console([&] { Call(c.name, c.args); });
        // Only part of the output is compared, so text around the message does not matter.
        EXPECT_NE(written.find(c.message), std::string::npos) << c.name << ": " << written;
    }
}

}  // namespace
