t = 0; wp = 0; held = -1; last_room = room; finished = false;
// The field: the first coins, round the inner wall, the row of coins, the last coin, the door.
field_x[0] = 176; field_y[0] = 120;
field_x[1] = 176; field_y[1] = 280;
field_x[2] = 240; field_y[2] = 280;
field_x[3] = 240; field_y[3] = 200;
field_x[4] = 372; field_y[4] = 200;
field_x[5] = 372; field_y[5] = 300;
field_x[6] = 448; field_y[6] = 300;
field_x[7] = 448; field_y[7] = 316;
// The cave: one coin, then stop.
cave_x[0] = 160; cave_y[0] = 112;
cave_x[1] = 160; cave_y[1] = 100;
cave_x[2] = 150; cave_y[2] = 100;
