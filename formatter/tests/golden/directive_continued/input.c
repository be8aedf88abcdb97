/* The backslash makes the second line part of the macro; the declaration below is separate. */
#define  TWICE(x) \
        ((x) + (x))
int b;
