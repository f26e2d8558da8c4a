return function()
  local a = {}
  for i = 0, 199999 do
    local row = i % 32000
    local col = i // 32000
    local r = a[row]
    if not r then r = {}; a[row] = r end
    r[col] = i
  end
  local s = 0
  for i = 0, 199999 do
    s = s + a[i % 32000][i // 32000]
  end
  return s
end
