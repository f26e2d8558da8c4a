return function()
  local parts = {}
  for i = 0, 19999 do
    parts[#parts + 1] = string.pack("<Bi2I4fdz", i % 256, -(i % 1000), i * 7, i * 0.5, i / 3, "rec")
  end
  local data = table.concat(parts)
  local sum, pos = 0, 1
  for _ = 0, 19999 do
    local a, b, c, d, e, s
    a, b, c, d, e, s, pos = string.unpack("<Bi2I4fdz", data, pos)
    sum = sum + a + b + c + d + e + #s
  end
  return sum
end
