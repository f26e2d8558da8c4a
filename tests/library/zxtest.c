/* Functions of every kind of argument list and result, for the external-call tests. Each
   result depends on every argument and its place, so a wrong order or kind shows. */
#include <stdio.h>
#include <string.h>

/* Set by zx_init and not cleared again, so zx_initialised and zx_final can tell whether zx_init
   has run since the library was loaded. */
static int initialised;
/* Shared result buffer of zx_concat, zx_repeat and zx_reals6_text. The next call to one of them
   overwrites the text, so a caller that wants to keep it must copy it first. */
static char text[512];

double zx_init(void) {
    initialised = 1;
    return 0;
}

double zx_initialised(void) { return initialised; }

/* The finalisation function leaves its mark in a file of the current folder. */
double zx_final(void) {
    FILE* file = fopen("zxtest_final.txt", "w");
    if (file) {
        fputs(initialised ? "final after init\n" : "final without init\n", file);
        fclose(file);
    }
    return 0;
}

double zx_zero(void) { return 42; }
double zx_add(double a, double b) { return a + b; }
double zx_length(const char* s) { return (double)strlen(s); }
double zx_real_string(double a, const char* b) { return a * 10 + (double)strlen(b); }
double zx_string_real(const char* a, double b) { return (double)strlen(a) * 10 + b; }
/* Decimal weights keep the places apart: ("ab", 3, "c", 4) gives 2000 + 300 + 10 + 4 = 2314. */
double zx_mixed4(const char* a, double b, const char* c, double d) {
    return (double)strlen(a) * 1000 + b * 100 + (double)strlen(c) * 10 + d;
}
double zx_strings4(const char* a, const char* b, const char* c, const char* d) {
    return (double)(strlen(a) * 1000 + strlen(b) * 100 + strlen(c) * 10 + strlen(d));
}
double zx_reals5(double a, double b, double c, double d, double e) { return a + 2 * b + 3 * c + 4 * d + 5 * e; }
double zx_reals16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                  double a9, double a10, double a11, double a12, double a13, double a14, double a15) {
    /* The weight is the argument's place, 1 to 16, so swapping two unequal arguments changes the
       sum. */
    return a0 + 2 * a1 + 3 * a2 + 4 * a3 + 5 * a4 + 6 * a5 + 7 * a6 + 8 * a7 + 9 * a8 + 10 * a9 + 11 * a10 +
           12 * a11 + 13 * a12 + 14 * a13 + 15 * a14 + 16 * a15;
}

const char* zx_hello(void) { return "hello"; }
const char* zx_null(void) { return NULL; }
const char* zx_concat(const char* a, const char* b) {
    /* A longer result is cut to 511 characters and the NUL. */
    snprintf(text, sizeof text, "%s%s", a, b);
    return text;
}
const char* zx_repeat(const char* s, double times) {
    text[0] = '\0';
    /* The strict comparison keeps room for the NUL and stops before a copy that would not fit
       whole. A count below 1 leaves the text empty. */
    for (int i = 0; i < (int)times && strlen(text) + strlen(s) < sizeof text; ++i) strcat(text, s);
    return text;
}
const char* zx_reals6_text(double a, double b, double c, double d, double e, double f) {
    snprintf(text, sizeof text, "%g %g %g %g %g %g", a, b, c, d, e, f);
    return text;
}
