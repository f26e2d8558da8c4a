local function fib_rec(n)
  if n < 2 then return n end
  return fib_rec(n - 1) + fib_rec(n - 2)
end
return function() return fib_rec(27) end
