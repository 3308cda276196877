-- Reference scene for the renderer benchmark: a 1024 x 768 window without
-- vertical sync, nothing but graphics, image, timer, window and event.
function love.conf(t)
    t.window.title = "Sprite reference"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.window.msaa = 0
    t.window.depth = nil
    t.window.stencil = nil
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
    t.modules.keyboard = false
    t.modules.mouse = false
end
