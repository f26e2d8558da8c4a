stage += 1;
acted = false;
var xs;
xs = "";
with (obj_thing) xs += " " + string(x);
show_debug_message("room start " + string(room) + " stage " + string(stage) + " things" + xs);
