/*
 * The process exit status is whatever ZorvexMain returns.
 */
#include "Win32/ZorvexM.h"

int main(int argc, char** argv) { return ZorvexMain(argc, argv); }
