-- The idle benchmark's LOVE side: an empty window drawn at 60 frames a second for SECONDS
-- seconds, each frame's wait slept out.   love bench/idle/love SECONDS
local seconds, frames = 10, 0

function love.load(arg)
    seconds = tonumber(arg[1]) or seconds
end

function love.run()
    love.load(love.arg.parseGameArguments(arg), arg)
    local frame = 1 / 60
    local next = love.timer.getTime()
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        love.graphics.origin()
        love.graphics.clear(love.graphics.getBackgroundColor())
        love.graphics.present()
        frames = frames + 1
        if frames >= seconds * 60 then return 0 end
        next = next + frame
        local wait = next - love.timer.getTime()
        if wait > 0 then love.timer.sleep(wait) else next = love.timer.getTime() end
    end
end
