value = 100;
var total, names, grid, i, j, text, n;

// Instances of a child object count for the parent; with sets self and other. (The engines
// visit the instances in different orders, so only sums are printed.)
show_debug_message("cells " + string(instance_number(obj_cell)) + " bases " + string(instance_number(obj_base)));
total = 0;
names = 0;
with (obj_base) {
    total += value;
    names += string_length(tag) * other.value;
}
show_debug_message("total " + string(total) + " names " + string(names));

// Dot access on an object and an instance id, and a script reading self inside with.
first = instance_find(obj_cell, 0);
show_debug_message("first " + string(first.value) + " " + string(obj_cell.value));
first.value = 42;
with (first) show_debug_message(scr_describe());
obj_cell.tag = "all";
total = 0;
with (obj_cell) total += value * (tag == "all");
show_debug_message("all " + string(total));

// Arrays, one and two dimensional, and their sizes.
for (i = 0; i < 3; i += 1)
    for (j = 0; j < 2; j += 1) grid[i, j] = i * 10 + j;
list[4] = "e";
show_debug_message("grid " + string(grid[2, 1]) + " rows " + string(array_height_2d(grid)) + " row length " + string(array_length_2d(grid, 1)) + " list " + string(array_length_1d(list)) + " " + list[4]);

// Control flow: switch with fall-through, repeat, do-until, while with break and continue.
text = "";
for (i = 0; i < 5; i += 1) {
    switch (i) {
        case 0: text += "zero "; break;
        case 1:
        case 2: text += "small "; break;
        case LIMIT: text += "limit "; break;
        default: text += "other ";
    }
}
show_debug_message(text);
n = 0;
repeat (LIMIT) n += 2;
do { n -= 3 } until (n < 0);
i = 0;
while (true) {
    i += 1;
    if (i mod 2 == 0) continue;
    if (i > 7) break;
    n += i;
}
show_debug_message("n " + string(n) + " i " + string(i));

// Scripts with a variable number of arguments, strings and numbers.
show_debug_message("sum " + string(scr_sum(1, 2, 3, 4)) + " " + string(scr_sum()));
show_debug_message(string_upper("ab") + string_repeat("-", 3) + string_copy("language", 1, 4) + string(string_pos("g", "language")));
show_debug_message(string(7 div 2) + " " + string(-7 mod 3) + " " + string(2.5 * 4) + " " + string(1 / 4) + " " + string(5 & 3) + " " + string(1 << 4));

// Destroying inside with, then the game ends.
global.destroyed = 0;
with (obj_cell) if (value > 2) instance_destroy();
show_debug_message("cells left " + string(instance_number(obj_cell)) + " destroyed " + string(global.destroyed));
game_end();
