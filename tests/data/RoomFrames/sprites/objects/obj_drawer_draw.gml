// Row 1: frame -1 is the caller's frame (1, green), 2.7 is frame 2 (blue), sprite 1.9 is sprite 1,
// background 1.9 is background 2 (cyan), draw_sprite_pos with frame -1 is the last frame (blue).
draw_sprite(spr_frames, -1, 8, 8);
draw_sprite(spr_frames, 2.7, 20, 8);
draw_sprite(1.9, 0, 32, 8);
draw_background(1.9, 40, 4);
draw_sprite_pos(spr_frames, -1, 52, 4, 62, 4, 64, 12, 50, 12, 1);
// Row 2: the other forms.
draw_sprite_ext(spr_frames, 0, 8, 24, 2, 1, 0, c_white, 0.5);
draw_sprite_part(spr_frames, 1, 0, 0, 4, 8, 20, 20);
draw_sprite_part_ext(spr_frames, 2, 4, 0, 4, 8, 28, 20, 2, 1, c_white, 1);
draw_sprite_general(spr_white, 0, 0, 0, 8, 8, 40, 20, 1, 1, 0, c_red, c_lime, c_blue, c_white, 1);
draw_sprite_stretched(spr_frames, 0, 52, 20, 16, 8);
draw_sprite_stretched_ext(spr_frames, 1, 70, 20, 8, 16, c_yellow, 1);
draw_sprite_tiled_ext(spr_white, 0, 0, 0, 1, 1, c_dkgray, 0.25);
// Row 3: backgrounds.
draw_background_ext(bg_yellow, 4, 40, 2, 1, 0, c_white, 1);
draw_background_stretched(bg_grey, 24, 40, 12, 12);
draw_background_stretched_ext(bg_cyan, 40, 40, 4, 12, c_white, 1);
draw_background_part(bg_yellow, 0, 0, 4, 4, 48, 40);
draw_background_part_ext(bg_cyan, 4, 4, 4, 4, 56, 40, 2, 2, c_white, 1);
draw_background_general(bg_grey, 0, 0, 8, 8, 68, 40, 1, 1, 0, c_red, c_red, c_blue, c_blue, 1);
draw_self();
// Missing resources report and draw nothing.
draw_sprite(99, 0, 0, 0);
draw_background(99, 0, 0);
