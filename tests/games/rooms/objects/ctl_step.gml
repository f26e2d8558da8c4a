if (acted) exit;
acted = true;
if (global.restarted) {
    show_debug_message("after restart: score " + string(score) + " lives " + string(lives) + " health " + string(health) + " survivor " + string(global.survivor) + " stage " + string(stage));
    game_end();
    exit;
}
switch (stage) {
case 1: room_goto_next(); break;
case 2: with (obj_thing) x += 100; room_goto_previous(); break;
case 3: room_goto(room_b); break;
case 4: room_restart(); break;
case 5: room_goto(room_c); break;
case 6: with (obj_thing) x += 1; room_restart(); break;
case 7:
    show_debug_message("room_next " + string(room_next(room)) + " room_previous " + string(room_previous(room_a)));
    global.restarted = true;
    global.survivor = 42;
    score = 10;
    lives = 3;
    health = 50;
    game_restart();
    break;
}
