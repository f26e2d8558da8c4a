-- 1,000 instances as tables; each frame runs every instance's step code.
local instances = {}
for i = 0, 999 do
  instances[#instances + 1] = {x = i % 640, y = 0, speed = 1 + i % 5, steps = 0}
end
return function()
  for _ = 0, 99 do
    for k = 1, #instances do
      local self = instances[k]
      self.x = self.x + self.speed
      if self.x >= 640 then self.x = self.x - 640 end
      self.y = self.y + self.speed * 0.5
      if self.y >= 480 then self.y = self.y - 480 end
      self.steps = self.steps + 1
    end
  end
  return 0
end
