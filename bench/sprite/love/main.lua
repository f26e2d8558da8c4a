-- The sprite benchmark's LÖVE side: one 32 x 32 image drawn COUNT times a frame at the same
-- places as the packed game draws it; after WARMUP frames it times FRAMES frames and prints the
-- milliseconds per frame.   love bench/sprite/love IMAGE COUNT FRAMES WARMUP
local image, count, frames, warmup
local frame, started = 0, 0

function love.load(arg)
    image = love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(
        assert(io.open(arg[1], "rb")):read("a"), "sprite.png")))
    count, frames, warmup = tonumber(arg[2]), tonumber(arg[3]), tonumber(arg[4])
end

function love.update() end

function love.draw()
    for i = 0, count - 1 do
        love.graphics.draw(image, (i * 37) % 1248, (i * 53) % 688)
    end
    frame = frame + 1
    if frame == warmup then started = love.timer.getTime() end
    if frame == warmup + frames then
        print(string.format("%.4f", (love.timer.getTime() - started) * 1000 / frames))
        love.event.quit()
    end
end
