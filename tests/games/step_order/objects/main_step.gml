show_debug_message("step " + string(t) + " keyboard_check " + string(keyboard_check(ord("A"))));
if (t == 1) keyboard_key_press(ord("A"));
if (t == 2) {
    var child;
    child = instance_create(5, 5, obj_child);
    show_debug_message("created child, instances " + string(instance_number(obj_child)));
}
if (t == 3) keyboard_key_release(ord("A"));
if (t == 4) {
    with (obj_child) instance_destroy();
    show_debug_message("destroyed child, instances " + string(instance_number(obj_child)));
}
