#include "Files/Code/Code_Error.h"

// The error dialog belongs to the dialog layer. Until it is there, errors are not shown: the
// console line of every error stands alone, and the answer is Ignore.
int ErrorDialog_Show() { return 0; }
