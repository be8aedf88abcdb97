/* Final returns directly below code or an empty line, beside one inside a nested block. */
int f(int a)
{
	x();
		return a + 1;

}

int g(int a)
{
	if (a)
	{
		return 1;
	}
	return;
}

int h(int a)
{

	return a;
}
