return fib_rec(27);
