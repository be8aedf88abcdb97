int a;
/*
 * word
 *	after tab
 *
 */
int b;
void f()
{
	/* one
	 * two
	 */
	x();
}
