return function()
  local s = ""
  for i = 0, 19999 do
    s = s .. tostring(i % 10)
  end
  return #s
end
