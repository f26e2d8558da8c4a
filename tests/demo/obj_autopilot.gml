// Plays the demo through injected key presses: walks the player through the waypoints of each
// room, holding one arrow key at a time, and ends the game with Escape at the last one.
t += 1;
if (t > 900) { show_debug_message("the autopilot ran out of time"); game_end(); exit; }
if (!instance_exists(obj_player)) exit;
var px, py, tx, ty, want, n;
px = obj_player.x;
py = obj_player.y;
if (room == room_field) n = 8; else n = 3;
if (room != last_room) { wp = 0; last_room = room; }
if (wp >= n) {
    if (held != -1) { keyboard_key_release(held); held = -1; }
    if (room == room_cave && !finished) { finished = true; keyboard_key_press(vk_escape); }
    exit;
}
if (room == room_field) { tx = field_x[wp]; ty = field_y[wp]; } else { tx = cave_x[wp]; ty = cave_y[wp]; }
want = -1;
if (px < tx - 1) want = vk_right; else if (px > tx + 1) want = vk_left;
else if (py < ty - 1) want = vk_down; else if (py > ty + 1) want = vk_up;
if (want == -1) wp += 1;
if (want != held) {
    if (held != -1) keyboard_key_release(held);
    if (want != -1) keyboard_key_press(want);
    held = want;
}
