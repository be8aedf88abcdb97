#define A 1 /* one */
#define B "/* no */" /* two */
#define C 3 /* three */ \
	+ 4
#define D 5 // x /* y */
