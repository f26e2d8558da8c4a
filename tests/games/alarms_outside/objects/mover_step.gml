show_debug_message("step " + string(steps) + " x " + string(x) + " alarm 2 reads " + string(alarm[2]));
if (steps == 4) hspeed = 3;
if (steps == 6) hspeed = -3;
if (steps == 8) game_end();
