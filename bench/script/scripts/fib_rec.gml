if (argument0 < 2) return argument0;
return fib_rec(argument0 - 1) + fib_rec(argument0 - 2);
