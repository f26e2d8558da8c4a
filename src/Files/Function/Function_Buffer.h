#pragma once
// The buffer_* built-ins.

// Registers them in their fixed order.
void InitBufferFunctions();
