// Writes a slot past the ones it was given, then calls: the callee sees that slot empty and
// the caller gets both its arguments and the extra slot back.
argument5 = "kept";
argument[7] = 70;
show_debug_message("outer count " + string(argument_count) + " arg0 " + string(argument0));
show_debug_message("inner gives " + string(scr_inner("text", 2)));
show_debug_message("outer after arg0 " + string(argument0) + " arg5 " + string(argument5) + " arg7 " + string(argument7));
show_debug_message("depth " + string(scr_depth(5)));
show_debug_message("execute gives " + string(script_execute(scr_inner, "via", 3)));
show_debug_message("outer at end arg0 " + string(argument0) + " arg5 " + string(argument5));
