/* Prefix steps whose value is unused, except the last: x = i++ would store the old i. */
void f(int i, struct s* p)
{
	++i;
	--p->count ;
	++a[i + 1].b;
	/* Written as *q++, this would step q rather than the value it points to. */
	++*q;
	++a, ++b;
	++f();
	x = ++i;
}
