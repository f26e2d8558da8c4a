var s, i;
s = "";
for (i = 0; i < 20000; i += 1) {
    s += string(i mod 10);
}
return string_length(s);
