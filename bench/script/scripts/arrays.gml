var a, i, s;
for (i = 0; i < 200000; i += 1) {
    a[i mod 32000, i div 32000] = i;
}
s = 0;
for (i = 0; i < 200000; i += 1) {
    s += a[i mod 32000, i div 32000];
}
return s;
