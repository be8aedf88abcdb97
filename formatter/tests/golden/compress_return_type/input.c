// Return types on a line above the function name, one with a comment behind it.
static int
compute(int a)
{
	return a;
}

int
Point::get(int i)
{
	return i;
}

char *
name(void)
{
	return 0;
}

long // the result
result(void)
{
	return 0;
}
