-- lua5.4 run.lua NAME RUNS: runs NAME.lua's program RUNS times and prints each run's time in ms.
local name, runs = arg[1], tonumber(arg[2] or "5")
local dir = arg[0]:match("(.*/)") or "./"
local program = dofile(dir .. name .. ".lua")
for _ = 1, runs do
  local start = os.clock()
  program()
  print(string.format("%.3f", (os.clock() - start) * 1000))
end
