#pragma once
// The maths group of built-ins.
// Registers the maths group, in its fixed order.
void InitMathFunctions();
