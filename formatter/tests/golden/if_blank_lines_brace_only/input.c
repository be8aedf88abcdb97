/* Empty lines between control heads and the brace or statement that follows them. */
void f(int a)
{
	if (a)

		x();
	for (;;)

	{
		y();
	}

	else
	x();

	else
	if (a)
		z();
}
