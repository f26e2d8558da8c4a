#pragma once
// The process entry and the message pump.

// Drains the window's event queue; every loop that waits or runs long calls it.
void PumpMessages();

// The runner from its first instruction to its last; returns the process exit status.
int ZorvexMain(int argc, char** argv);
