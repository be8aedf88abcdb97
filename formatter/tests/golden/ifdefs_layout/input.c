/*
 * Negated, combined and plain defined() conditions, at file level and inside a function.
 */
#if !defined( GUARD )
#define GUARD
#endif
#if defined(A) && defined(B)
#endif
#  if defined(C)
#else
#endif
void f(void)
{
#if !defined(D)
	int a;
#else
	int b;
#endif
#elif X
}
