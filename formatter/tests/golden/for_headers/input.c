void f(int n, int* p, int a, int b)
{
	for (int i = 0; i < n; ++i)
		x();
	for (i = 0; i < n / *p; ++i)
		x();
	for (i = 0; i < a - -b; ++i)
		x();
	for (++p; *p; --q->count) // walk
		x();
	for (unsigned long k = 0 ; k < n ; k++ )
		x();
	for (i = 0; i < n; ++i; )
		x();
	for (i = f(a, b); i < (n; ++i)
		x();
}
