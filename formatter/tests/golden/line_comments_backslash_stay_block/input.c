x = 1; /* C:\dir\ */
y = 2;
#define P 1 /* C:\dir\ */
z = 3;
/*
 * C:\dir\
 */
w = 4;
