#pragma once
// The store's built-ins (iap_*), registered first in the device and service group.

// Starts the store afresh (not activated, no products, no purchases) and registers the iap_*
// built-ins.
void InitIAPFunctions();
