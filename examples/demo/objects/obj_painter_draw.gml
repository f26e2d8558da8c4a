// Shapes drawn in the room, under the instances: a sun with rays, a signpost pointing at the door
// and a fence.
draw_set_circle_precision(32);
draw_circle_colour(60, 50, 22, c_yellow, c_orange, false);
var i, a;
for (i = 0; i < 8; i += 1) {
    a = i * 45 + t * 2;
    draw_line_width_colour(60 + lengthdir_x(26, a), 50 + lengthdir_y(26, a), 60 + lengthdir_x(36, a), 50 + lengthdir_y(36, a), 3, c_yellow, c_orange);
}
draw_set_colour(c_white);
draw_arrow(300, 300, 420, 300, 12);
draw_roundrect_colour(240, 60, 330, 90, c_white, c_ltgray, false);
draw_set_colour(c_maroon);
for (i = 0; i < 10; i += 1) draw_rectangle(100 + i * 14, 250, 104 + i * 14, 280, false);
draw_line_width(96, 258, 240, 258, 3);
draw_set_colour(c_white);
