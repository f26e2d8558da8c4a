var i, total;
total = 0;
for (i = 0; i < argument_count; i += 1) total += argument[i];
return total;
