show_debug_message("inner count " + string(argument_count) + " arg5 " + string(argument5) + " arg7 " + string(argument7));
argument1 = argument1 * 10;
argument9 = "dropped";
return argument0 + string(argument1);
