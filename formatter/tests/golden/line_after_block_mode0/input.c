/* Blocks followed directly by a statement or another block, with no empty line between. */
void g(int a)
{
	{
		a++;
	}
	a--;
	{
		a++;
	}
	for (;;)
	{
	}
	while (a)
		a--;
}
