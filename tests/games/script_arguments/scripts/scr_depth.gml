if (argument0 <= 0) return "";
return string(argument0) + scr_depth(argument0 - 1);
