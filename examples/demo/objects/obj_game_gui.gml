// The GUI layer: a bar of the coins collected and one box per coin, over every view.
draw_set_alpha(0.6);
draw_set_colour(c_black);
draw_rectangle(4, 4, 156, 20, false);
draw_set_alpha(1);
var amount;
amount = 0;
if (global.total > 0) amount = 100 * global.coins / global.total;
draw_healthbar(8, 8, 100, 16, amount, c_dkgray, c_red, c_lime, 0, true, true);
var i;
for (i = 0; i < global.coins; i += 1) draw_rectangle_colour(106 + i * 8, 9, 111 + i * 8, 15, c_yellow, c_yellow, c_orange, c_orange, false);
draw_set_colour(c_white);
