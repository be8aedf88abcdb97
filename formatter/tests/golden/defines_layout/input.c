/* Macros with uneven blanks, one continued by backslashes and one defined inside a function body. */
#define MAX 10
#  define  MACRO( a ,  b , c )  ((a)+(b))
#define A_VERY_LONG_MACRO_NAME_THAT_PASSES_THE_COLUMN 1
#define MULTI(x) \
    do { x; } while (0); \
  (x)
#ifdef MAX
#ifndef MIN
#endif
#endif
#undef MAX
void f(void)
{
#define INSIDE 2
	int a;
}
