// Empty lines in front of closing braces, some below an inner brace with a trailing comment.
void f(int a)
{
	if (a)
	{
		while (a)
		{
			x();
		}

	}
	if (a)
	{
		if (a)
		{
		}


	}
	if (a)
	{
		if (a)
		{
		}// done

	}
	if (a)
	{
		if (a)
		{
		} // done

	}

}
