#pragma once
// The socket layer's failures as Winsock numbers them, and their texts.
#include <cstdint>

// The text of a Winsock error code; null for a code without one.
const char* Winsock_ErrorText(int32_t code);
// Writes the text of the last failure to the debug console (nothing for a code without text).
void Winsock_LogLastError();
