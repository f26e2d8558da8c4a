function_log = "";
show_debug_message("ring " + sprite_get_name(spr_ring) + " " + string(sprite_get_width(spr_ring)) + "x" + string(sprite_get_height(spr_ring))
    + " origin " + string(sprite_get_xoffset(spr_ring)) + "," + string(sprite_get_yoffset(spr_ring)) + " precise " + string(sprite_get_precise(spr_ring)));
show_debug_message("walk frames " + string(sprite_get_number(spr_walk)) + " box " + string(sprite_get_bbox_left(spr_walk)) + ","
    + string(sprite_get_bbox_top(spr_walk)) + "," + string(sprite_get_bbox_right(spr_walk)) + "," + string(sprite_get_bbox_bottom(spr_walk)));
show_debug_message("missing sprite " + string(sprite_exists(7)) + " " + sprite_get_name(7) + " " + string(sprite_get_width(7)));

d = sprite_duplicate(spr_walk);
show_debug_message("duplicate " + string(d) + " " + sprite_get_name(d) + " frames " + string(sprite_get_number(d)) + " box "
    + string(sprite_get_bbox_left(d)) + "," + string(sprite_get_bbox_top(d)) + "," + string(sprite_get_bbox_right(d)) + "," + string(sprite_get_bbox_bottom(d)));
sprite_save_strip(d, "walk_strip.png");
a = sprite_add("walk_strip.png", 2, true, false, 1, 2);
show_debug_message("added " + string(a) + " frames " + string(sprite_get_number(a)) + " " + string(sprite_get_width(a)) + "x" + string(sprite_get_height(a))
    + " origin " + string(sprite_get_xoffset(a)) + "," + string(sprite_get_yoffset(a)) + " transparent " + string(sprite_get_transparent(a)));
show_debug_message("added box " + string(sprite_get_bbox_left(a)) + "," + string(sprite_get_bbox_top(a)) + "," + string(sprite_get_bbox_right(a)) + "," + string(sprite_get_bbox_bottom(a)));
sprite_collision_mask(a, false, 2, 1, 0, 3, 2, 2, 0);
show_debug_message("masked box " + string(sprite_get_bbox_mode(a)) + " " + string(sprite_get_bbox_left(a)) + "," + string(sprite_get_bbox_right(a))
    + " precise " + string(sprite_get_precise(a)));
sprite_set_offset(a, 3, 3);
sprite_set_bbox_mode(a, 1);
show_debug_message("full box " + string(sprite_get_bbox_right(a)) + "," + string(sprite_get_bbox_bottom(a)) + " origin " + string(sprite_get_xoffset(a)));
sprite_merge(a, d);
show_debug_message("merged frames " + string(sprite_get_number(a)));
show_debug_message("missing file " + string(sprite_add("nowhere.png", 1, false, false, 0, 0)));
show_debug_message("delete " + string(sprite_delete(a)) + " exists " + string(sprite_exists(a)) + " " + sprite_get_name(a));

b = background_create_colour(16, 8, c_red);
show_debug_message("colour background " + background_get_name(b) + " " + string(background_get_width(b)) + "x" + string(background_get_height(b)));
s = background_duplicate(bg_sky);
background_save(s, "sky.png");
t = background_add("sky.png", false, false);
show_debug_message("sky copy " + string(background_get_width(s)) + "x" + string(background_get_height(s)) + " added " + string(background_get_width(t)) + "x" + string(background_get_height(t)));
show_debug_message("missing background " + string(background_add("nowhere.png", false, false)) + " " + string(background_get_width(99)));
show_debug_message("delete background " + string(background_delete(b)) + " " + background_get_name(b));
game_end();
