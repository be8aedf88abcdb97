// Varying numbers of empty lines behind conditions and before else, with comments parting else
// from the if below.
void f(int a, int b)
{
	if (a)


	{
		x();
	}
	while (b)





	{
		y();
	}
	if (a &&
	    b)

	{
		z();
	}
	if (a)
		x();

	else
		y();
	if (a)
	{
		x();
	}

	else
	if (b)
		y();
	else // otherwise
	if (a == 2)
		z();
	else /* last */
	if (b) // second
		w();
}
