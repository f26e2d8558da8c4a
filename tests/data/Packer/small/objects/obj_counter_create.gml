globalvar total;
total = START_SCORE;
count = 0;
show_debug_message("created " + string(count));
