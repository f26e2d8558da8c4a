-- The particle benchmark's LÖVE side: a ParticleSystem of COUNT particles of a 64 x 64 white
-- image drawn at 8 pixels, emitted over the whole window at COUNT per life, living LIFE sixtieths
-- of a second and moving 60 to 120 pixels a second in any direction. Once the first life has
-- passed (in time, as the system counts it) and 10 more frames, it times WINDOWS windows of FRAMES
-- frames and prints the median milliseconds per frame and the live count.
--   love bench/particle/love COUNT LIFE FRAMES WINDOWS
local system, life, frames, windows
local frame, started, times, loaded, warm = 0, 0, {}, 0, nil

function love.load(arg)
    local count = tonumber(arg[1])
    life, frames, windows = tonumber(arg[2]), tonumber(arg[3]), tonumber(arg[4])
    local data = love.image.newImageData(64, 64)
    data:mapPixel(function() return 1, 1, 1, 1 end)
    system = love.graphics.newParticleSystem(love.graphics.newImage(data), count)
    local seconds = life / 60
    system:setParticleLifetime(seconds, seconds)
    system:setEmissionRate(count / seconds)
    system:setEmissionArea("uniform", 320, 240)
    system:setPosition(320, 240)
    system:setSpeed(60, 120)
    system:setSpread(2 * math.pi)
    system:setSizes(0.125)
    loaded = love.timer.getTime()
end

function love.update(dt) system:update(dt) end

function love.draw()
    love.graphics.draw(system)
    frame = frame + 1
    if not warm then
        if love.timer.getTime() - loaded < life / 60 then return end
        warm = frame + 10
    end
    if frame >= warm and (frame - warm) % frames == 0 then
        local now = love.timer.getTime()
        if frame > warm then times[#times + 1] = (now - started) * 1000 / frames end
        started = now
    end
    if frame == warm + frames * windows then
        table.sort(times)
        print(string.format("%.4f %d", times[math.floor(windows / 2) + 1], system:getCount()))
        love.event.quit()
    end
end
