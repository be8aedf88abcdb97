// Blocks followed by a statement, another closing brace, an else or a trailing comment.
void f(int a)
{
	if (a)
	{
		x();
	}
	y();
	if (a)
	{
		if (a)
		{
			x();
		}
	}
	while (a)
	{
		a--;
	}
	else
	{
	}
	for (;;)
	{
	} // end
	if (a)
		x();
}
