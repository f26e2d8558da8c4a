// 300 steps at 1000 steps a second take at least 0.3 s of frame waits; at the default speed
// they would take 10 s, past the time limit of this game.
steps += 1;
if (steps == 300) {
    show_debug_message("300 steps, waited at least 0.29 s: " + string(current_time - started >= 290));
    game_end();
}
