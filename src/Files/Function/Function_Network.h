#pragma once
// The network_* built-ins.

// Empties the socket table and registers them in their fixed order.
void InitNetworkFunctions();
