var s, i;
s = 0;
for (i = 0; i < 300000; i += 1) {
    s = add(s, i);
}
return s;
