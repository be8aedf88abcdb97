/* Empty lines behind if, switch and else, in front of both plain statements and a brace. */
void f(int a)
{
	if (a)

		x();
	switch (a)

	{
	}
	else


		y();
	x();

	else
		z();
}
