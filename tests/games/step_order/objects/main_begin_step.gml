t += 1;
show_debug_message("begin step " + string(t));
if (t == 5) {
    room_goto_next();
    show_debug_message("room change asked");
}
